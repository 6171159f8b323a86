/*
 * Turns a program's link file into the bytes it loads as. storedBody locates the stored program,
 * which is copied as-is when squished or decoded from hex digit pairs otherwise. For a shell whose
 * row has signatureInProgram set, the signature bytes are read from the file and put in front, and
 * beforeOrigin records how many. hexTextOf goes the other way, from bytes back to hex text.
 */
#include "link/program_image.h"

#include "base/hex.h"
#include "base/run_error.h"
#include "link/stored_body.h"

namespace kestrel {

namespace {

std::vector<std::uint8_t> fromHexText(std::string_view text, const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // Every character is checked before any pair is decoded, so a bad character is reported ahead
    // of an odd length: "A1G" throws the not-hexadecimal message, "A1F" the half-byte one, and
    // "A1F0" gives A1, F0.
    for (const char c : text)
        if (upperHexDigit(c) < 0)
            throw InputRefused("Not an assembly program: " + fileName + " holds text that is not hexadecimal digits");
    if (text.size() % 2 != 0) throw InputRefused("Cut-off program: " + fileName + " ends in half a byte");
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(hexPairValue(text[i], text[i + 1])));
    return bytes;
}

}  // namespace

ProgramImage readProgramImage(std::string_view file, const ProgramKind& kind, const std::string& fileName,
                              std::span<const CalculatorModel> models) {
    ProgramImage image;
    image.kind = kind;
    const CalculatorModel& model = calculatorModel(kind.calculator, models);
    const std::string_view stored = storedBody(file, kind, model);
    if (kind.squished)
        image.body.assign(stored.begin(), stored.end());
    else
        image.body = fromHexText(hexTextDigits(stored), fileName);
    const Shell* shell = shellRow(kind.calculator, kind.shell);
    // A raw kind is the whole file as storedBody returns it, so no signature is added. storedBody
    // starts a signed layout's body after the signature, so it is not already in the body.
    if (shell && shell->signatureInProgram && !kind.raw) {
        const std::string_view signature = file.substr(link_layout::kBody, model.body.shellSignature);
        image.body.insert(image.body.begin(), signature.begin(), signature.end());
        // The inserted view's size is stored, not the layout's count, so beforeOrigin always
        // equals the bytes actually put in front.
        image.beforeOrigin = signature.size();
    }
    return image;
}

std::string hexTextOf(const std::vector<std::uint8_t>& body) {
    std::string text;
    text.reserve(body.size() * 2);
    appendHexBytes(text, body);
    return text;
}

}  // namespace kestrel
