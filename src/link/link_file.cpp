#include "link/link_file.h"

#include <algorithm>
#include <utility>

#include "base/text_case.h"
#include "link/stored_body.h"

namespace kestrel {

namespace {

// The first bytes read to tell the shell: Venus's launcher line is seven.
constexpr std::size_t kOpening = 8;

int byteAt(std::string_view file, std::size_t i) {
    return i < file.size() ? static_cast<unsigned char>(file[i]) : -1;
}

// The two bytes a program with a token opens with (-1 past the end).
std::pair<int, int> programToken(std::string_view file, const ProgramKind& kind) {
    using namespace link_layout;
    const std::size_t at = kBody + (kind.plusHeader ? kPlusExtra : 0);
    return {byteAt(file, at), byteAt(file, at + 1)};
}

void takeShell(const Shell* shell, ProgramKind& kind) {
    if (!shell) return;
    kind.shell = shell->kind;
    if (!shell->origin.empty()) kind.origin = shell->origin;
}

// The model's token the program opens with; nullptr when it has another.
const ProgramToken* tokenOf(std::pair<int, int> opening, const CalculatorModel& model) {
    for (const ProgramToken& token : model.tokens)
        if (opening == std::pair<int, int>{token.first, token.second}) return &token;
    return nullptr;
}

// A program with a token opens with the token of its kind. Some assemblers
// write another second byte after a machine-code token's first; the shell
// header that follows tells such a program from TI-BASIC; a file cut
// before the token passes for code.
void detectByToken(std::string_view file, const CalculatorModel& model, ProgramKind& kind) {
    const auto opening = programToken(file, kind);
    const ProgramToken* token = tokenOf(opening, model);
    kind.squished = !token || token->squished;
    const std::string_view stored = storedBody(file, kind, model);
    const Shell* shell = shellOpening(kind.calculator, openingBytes(stored, kind.squished, kOpening));
    takeShell(shell, kind);
    if (opening.second < 0) return;
    const auto machineCodeFirst = [&](const ProgramToken& t) {
        return t.content == Content::MachineCode && t.first == opening.first;
    };
    if (token) kind.content = token->content;
    else if (!shell || std::ranges::none_of(model.tokens, machineCodeFirst)) kind.content = Content::TiBasic;
}

// A TI-82 shell keeps its signature in the bytes before the program, which
// are there for every TI-82 program.
void detectBySignature(std::string_view file, const CalculatorModel& model, ProgramKind& kind) {
    using namespace link_layout;
    const std::string_view signature = file.size() > kBody ? file.substr(kBody, model.body.shellSignature) : "";
    takeShell(shellOpening(kind.calculator, {reinterpret_cast<const std::uint8_t*>(signature.data()), signature.size()}),
              kind);
    kind.squished = !isHexText(storedBody(file, kind, model));
}

void detectByOpening(std::string_view file, const CalculatorModel& model, ProgramKind& kind) {
    const std::string_view stored = storedBody(file, kind, model);
    kind.squished = !isHexText(stored);
    takeShell(shellOpening(kind.calculator, openingBytes(stored, kind.squished, kOpening)), kind);
}

// Whether the program opens with one of the model's machine-code tokens:
// a TI-83 program may well open with the bytes of another token (EF 7B is
// rst 28h, ld a,e).
bool machineCodeToken(std::pair<int, int> opening, const CalculatorModel& model) {
    const ProgramToken* token = tokenOf(opening, model);
    return token && token->content == Content::MachineCode;
}

// Which rows decide first: the content before the name, a marker with a
// token before the marker alone.
int rank(const ModelSignature& signature) {
    if (!signature.marker.empty()) return signature.byToken ? 0 : 1;
    if (signature.byToken) return 2;
    return signature.byExtension ? 3 : 4;
}

bool plusHeaderOf(std::string_view file) {
    using namespace link_layout;
    if (file.size() >= kData + 2) {
        const std::size_t header = wordAt(file, kData);
        if (header == kPlusHeaderLength || header == kShortHeaderLength) return header == kPlusHeaderLength;
    }
    return file.substr(kHeaderKind, std::min<std::size_t>(2, file.size() - kHeaderKind)) != "**";
}

// The model and the signature the file names: by the field and what
// follows it, the program's token, then the file's name.
std::optional<std::pair<const CalculatorModel*, const ModelSignature*>> modelOf(
    std::string_view file, bool plusHeader, std::string_view fileName, std::span<const CalculatorModel> models) {
    using namespace link_layout;
    const std::string_view field = file.substr(kModel, 2);
    const std::string_view marker = file.substr(kHeaderKind, std::min<std::size_t>(2, file.size() - kHeaderKind));
    const CalculatorModel* named = modelOfExtension(fileName, models);
    ProgramKind layout;
    layout.plusHeader = plusHeader;
    const auto opening = programToken(file, layout);
    const auto fits = [&](const CalculatorModel& model, const ModelSignature& s) {
        return s.field == field && (s.marker.empty() || s.marker == marker) &&
               (!s.byToken || machineCodeToken(opening, model)) && (!s.byExtension || named == &model);
    };
    for (int r = 0; r <= 4; ++r)
        for (const CalculatorModel& model : models)
            for (const ModelSignature& signature : model.signatures)
                if (rank(signature) == r && fits(model, signature)) return std::pair{&model, &signature};
    return std::nullopt;
}

}  // namespace

ProgramKind rawProgramKind(std::string_view file, Calculator calculator) {
    ProgramKind kind;
    kind.calculator = calculator;
    kind.raw = true;
    const auto first = file.substr(0, std::min(kOpening, file.size()));
    takeShell(shellOpening(calculator, {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}), kind);
    // The user's origin, not the shell's: the bytes are where they say.
    kind.origin.clear();
    return kind;
}

std::string extensionNote(const ProgramKind& kind, std::span<const CalculatorModel> models) {
    if (!kind.extensionSays) return {};
    return "its content is a TI-" + std::string(calculatorModel(kind.calculator, models).name) +
           " program, its extension says TI-" + std::string(calculatorModel(*kind.extensionSays, models).name);
}

std::optional<ProgramKind> detectProgramKind(std::string_view file, std::string_view fileName,
                                             std::span<const CalculatorModel> models) {
    using namespace link_layout;
    if (file.size() < kHeaderKind) return std::nullopt;
    const bool plusHeader = plusHeaderOf(file);
    const auto named = modelOf(file, plusHeader, fileName, models);
    if (!named) return std::nullopt;
    const auto [model, signature] = *named;
    ProgramKind kind;
    kind.calculator = model->calculator;
    kind.plusHeader = plusHeader;
    kind.content = signature->content;
    if (kind.content != Content::MachineCode) return kind;
    // Models that share an extension (8xp) do not contradict it.
    if (const CalculatorModel* byName = modelOfExtension(fileName, models);
        byName && byName != model && byName->extension != model->extension)
        kind.extensionSays = byName->calculator;
    if (!signature->detected) {
        kind.detected = false;
        const ProgramToken* token = tokenOf(programToken(file, kind), *model);
        kind.squished = !token || token->squished;
        return kind;
    }
    kind.origin = model->origin;
    if (model->body.token > 0) {
        detectByToken(file, *model, kind);
    } else if (model->body.shellSignature > 0) {
        detectBySignature(file, *model, kind);
    } else {
        detectByOpening(file, *model, kind);
    }
    return kind;
}

std::string kindStatusText(const ProgramKind& kind, std::span<const CalculatorModel> models) {
    if (kind.content == Content::TiBasic) return "TI-BASIC program: not machine code";
    if (kind.content == Content::ColorZ80)
        return "TI-84 Plus C Silver Edition program: its Z80 code is not supported";
    if (kind.content == Content::FlashApplication) return "Flash application";
    const std::string model = "TI-" + std::string(calculatorModel(kind.calculator, models).name);
    if (kind.flashPage) return model + " Flash application, page " + std::to_string(*kind.flashPage);
    std::string text = model + " Program";
    if (const Shell* shell = shellRow(kind.calculator, kind.shell)) text += "      " + std::string(shell->status);
    return text;
}

}  // namespace kestrel
