// The disassembler without the run layer: this executable links only
// kestrel_render and the layers below it, and still turns bytes into a
// finished source in memory.
#include <gtest/gtest.h>

#include "disasm/disassembler.h"
#include "isa/instruction_table.h"
#include "link/program_image.h"
#include "render/document.h"

using namespace kestrel;

TEST(RenderLayerAlone, DecodesAndRendersBytesInMemory) {
    const InstructionTable table = InstructionTable::load(KESTREL_DATA_DIR "/tasm80.tab");
    // ld hl,Str1; ret; "Hi", 0
    const ProgramImage image{ProgramKind{}, {0x21, 0x2B, 0x93, 0xC9, 0x48, 0x69, 0x00}};
    PassObserver silent;
    const auto listing = disassemble({image, 0x9327, table, nullptr, DisassemblyOptions{}}, silent);
    ASSERT_TRUE(listing);
    const Document doc = renderDocument(*listing, SourceForm{}, Timestamp{0, true});
    const std::string body = "     ld   hl, Str1\r\n     ret          \r\n\r\nStr1:\r\n     .db  \"Hi\", 00h\r\n";
    EXPECT_NE(doc.source.find(".org        9327h\r\n\r\n" + body), std::string::npos) << doc.source;
    EXPECT_NE(doc.listing.find(" 932B   486900    .db  \"Hi\", 00h\r\n 932E   \r\n"), std::string::npos)
        << doc.listing;
}
