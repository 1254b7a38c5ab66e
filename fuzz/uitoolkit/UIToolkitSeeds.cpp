// Writes the seed corpora of the toolkit fuzzers: localization tables of
// two languages (quoted fields over lines, doubled quotes, format codes,
// variants for touch play) and a one-language dictionary; and texts with
// every markup code under several text settings.
//   fuzz_uitoolkit_seeds <root>  ->  <root>/localization_tables/*
//                                    <root>/text_markup/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace ui_toolkit_seeds
{
bool Write(const std::string& path, const std::string& head, const std::string& body)
{
    std::ofstream out(path, std::ios::binary);
    out << head << body;
    return bool(out);
}

// The markup fuzzer reads UTF-16 code units.
std::string Units(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c, out += '\0';
    return out;
}

const char kTable[] = "KEY,English,Deutsch\n"
                      "Hello,Hello,Hallo\n"
                      "\"Multi\",\"a, b\nline\",\"x\"\"y\"\n"
                      "Fmt,{0} of {1},{1} von {0}\n"
                      "Hello#touch,Tap,Tippen\n"
                      "Empty,,\n"
                      "Short,only\n";
const char kMoreTable[] = "KEY,Deutsch,Francais\n"
                          "Hello,Hallo,Bonjour\n"
                          "New,Neu,Nouveau\n";
const char kDictionary[] = "Hello = Hello\n"
                           "Bye = Goodbye\n"
                           "// a comment\n"
                           "Fmt = {0} left\n";
const char kMarkup[] = "[FF0000]red[-] [00ff0080]half[-] [b]bold[/b] [i]it[/i] [u]u[/u] [s]s[/s] "
                       "[sub]2[/sub] [sup]3[/sup] [80]alpha [url=http://a.b]link[/url] [c]c[/c] "
                       "a long plain text that wraps somewhere\nand a second line [FF0000";
} // namespace ui_toolkit_seeds

int main(int argc, char** argv)
{
    using namespace ui_toolkit_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0755);
    const std::string tables = std::string(argv[1]) + "/localization_tables";
    const std::string markup = std::string(argv[1]) + "/text_markup";
    mkdir(tables.c_str(), 0755);
    mkdir(markup.c_str(), 0755);
    bool ok = Write(tables + "/table", std::string(1, '\0'), kTable);
    ok &= Write(tables + "/table-crlf", std::string(1, '\2'), "KEY,English\r\nA,\"b\r\nc\"\r\n");
    ok &= Write(tables + "/other", std::string(1, '\0'), kMoreTable);
    ok &= Write(tables + "/dictionary", std::string(1, '\1'), kDictionary);
    // Settings bytes: markup on or off, each symbol mode and alignment, and
    // narrow and wide boxes.
    const unsigned char settings[][2] = {{0x02, 40}, {0x07, 10}, {0x1A, 255}, {0x4E, 3}, {0xB3, 90}, {0x00, 0}};
    int index = 0;
    for (const unsigned char* s : settings)
        ok &= Write(markup + "/text" + std::to_string(index++), std::string{char(s[0]), char(s[1])}, Units(kMarkup));
    return ok ? 0 : 1;
}
