// Reads every field of NF-e 4.00 files of 10 to 20,000 items through the binding and
// compares the time with a bare libxml2 parse of the same bytes into libxml2's tree. The ratio
// judged is against the parse with the options the document's own tree parse takes (no network,
// short texts kept inside their nodes, which halves the parse of a large file); the ratio against
// the parse with libxml2's default options (no network) is shown beside it. Both sides judged
// start from one state of the heap: each runs just after a parse with the default options, whose
// freed chunks are merged before the timed batch, so that neither pays for what the one before it
// freed and each finds the same warm memory. Each file comes in two forms: items with every
// optional field of the fixture, and items without them.
// The reader walks the binding's own table: every attribute and text member of every
// node the document holds, every node member (absent ones are read and not walked),
// every list item. Exits non-zero when a ratio passes 1.5 or the ratios drift with size.
// Usage: nfe400_benchmark FIXTURE_FOLDER [--smoke]; --smoke reads 10 and 100 items once
// and judges no time, so that a noisy machine can run it as a test.
// With --profile COUNT full|bare [read|parse] it only parses and reads that file five times each (or
// does only the one named), for an instruction count under a profiler. With --memory COUNT full|bare
// it tells the peak memory of one bare parse and of one read of that file, each in a child process
// of its own, above an idle child (each of the two reads the text it was given, and so counts its pages).
// With --command TALVO_HOST it times instead `talvo-host nfe FILE --json` on a file of 10 items
// against `xmllint --noout FILE`, the two run in turn, and judges the ratio of their medians
// (processor time of each child, which a loaded machine slows alike): at most 2.

#include "fiscal_xml/procNFe_v400.h"

#include <libxml/parser.h>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace procNFe_v400 {

struct Reader {
    std::size_t fields = 0, bytes = 0, absentNodes = 0;
    void Text(const std::string& text)
    {
        ++fields;
        bytes += text.size();
    }
};

#include "platform/xml/binding/Undef.inc"
#define XML_NODE_CLASS(C, I) void Visit(C& node, Reader& r);
#define XML_COLLECTION_CLASS(C, I) void Visit(C& node, Reader& r);
#define XML_END(C)
#define XML_LIST_CLASS(C, I, T) void Visit(C& node, Reader& r);
#define XML_TEXT_LIST_CLASS(C, I) void Visit(C& node, Reader& r);
#define XML_ATTRIBUTE(C, tag)
#define XML_TEXT(C, tag)
#define XML_NODE(C, tag, T)
#define XML_NODE_NS(C, tag, T, ns)
#define XML_LIST(C, tag, L)
#define XML_ITEMS(C, tag, T)
#define XML_TEXT_ITEMS(C, tag)
#include "fiscal_xml/procNFe_v400.inc"

#include "platform/xml/binding/Undef.inc"
#define XML_NODE_CLASS(C, I) void Visit(C& node, Reader& r) {
#define XML_COLLECTION_CLASS(C, I) XML_NODE_CLASS(C, I)
#define XML_END(C) }
#define XML_LIST_CLASS(C, I, T)                 \
    void Visit(C& node, Reader& r)              \
    {                                           \
        for (int i = 0; i < node.GetCount(); ++i) \
            Visit(*node.Items(i), r);        \
    }
#define XML_TEXT_LIST_CLASS(C, I)               \
    void Visit(C& node, Reader& r)              \
    {                                           \
        for (int i = 0; i < node.GetCount(); ++i) \
            r.Text(node.Items(i));           \
    }
#define XML_ATTRIBUTE(C, tag) r.Text(node.Get_##tag());
#define XML_TEXT(C, tag) r.Text(node.Get_##tag());
#define XML_NODE(C, tag, T)                  \
    if (auto child = node.Get_##tag(); child->InDocument()) \
        Visit(*child, r);                    \
    else                                     \
        ++r.absentNodes;
#define XML_NODE_NS(C, tag, T, ns) XML_NODE(C, tag, T)
#define XML_LIST(C, tag, L) Visit(*node.Get_##tag(), r);
#define XML_ITEMS(C, tag, T)                      \
    for (int i = 0; i < node.GetCount(); ++i)     \
        Visit(*node.Items(i), r);
#define XML_TEXT_ITEMS(C, tag)                    \
    for (int i = 0; i < node.GetCount(); ++i)     \
        r.Text(node.Items(i));
#include "fiscal_xml/procNFe_v400.inc"
#include "platform/xml/binding/Undef.inc"

}

namespace {

// Merges the heap's free small chunks, as glibc does before a change of the fast-bin bound; the bound
// set is glibc's own default.
void MergeFreedChunks()
{
    mallopt(M_MXFAST, 64 * sizeof(std::size_t) / 4);
}

std::string Fixture(const std::string& folder)
{
    std::ifstream in(folder + "/nfe400_fixture.xml");
    if (!in)
        throw std::runtime_error("cannot read " + folder + "/nfe400_fixture.xml");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The fixture's first item carries the optional fields; its second lacks them.
std::string WithItems(const std::string& fixture, int count, bool complete)
{
    const auto first = fixture.find("      <det nItem=\"1\">");
    const auto second = fixture.find("      <det nItem=\"2\">");
    const auto end = fixture.find("      <total>");
    if (first == std::string::npos || second == std::string::npos || end == std::string::npos)
        throw std::runtime_error("the NF-e fixture has lost its items");
    const std::string item = complete ? fixture.substr(first, second - first) : fixture.substr(second, end - second);
    const std::string number = complete ? "nItem=\"1\"" : "nItem=\"2\"";
    std::string items;
    for (int i = 1; i <= count; ++i) {
        std::string copy = item;
        copy.replace(copy.find(number), number.size(), "nItem=\"" + std::to_string(i) + "\"");
        items += copy;
    }
    return fixture.substr(0, first) + items + fixture.substr(end);
}

// Both kept out of line, so that a profile tells them apart.
[[gnu::noinline]] procNFe_v400::Reader ReadEveryField(const std::string& text)
{
    auto document = platform::xml::TXMLDocument::Create();
    document->LoadFromXML(text);
    procNFe_v400::Reader reader;
    procNFe_v400::Visit(*procNFe_v400::GetnfeProc(document), reader);
    if (document->Modified())
        throw std::runtime_error("reading the fields changed the document");
    return reader;
}

constexpr int kCompactParse = XML_PARSE_NONET | XML_PARSE_COMPACT;
constexpr int kDefaultParse = XML_PARSE_NONET;

[[gnu::noinline]] void BareParse(const std::string& text, int options = kCompactParse)
{
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    if (!doc)
        throw std::runtime_error("the bare parse failed");
    xmlFreeDoc(doc);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Medians of rounds, each round timing the three in turn over enough runs to last about 20 ms of
// the thread's own processor time; a round's ratios pair times taken moments apart, so that a
// loaded machine slows both sides alike.
struct Times {
    double tree, compact, read, ratio, low, high, ratioToTree;
};

Times Measure(const std::string& text, int rounds)
{
    const int runs = static_cast<int>(std::max<std::size_t>(1, 10'000'000 / text.size()));
    const auto time = [runs](auto&& run) {
        MergeFreedChunks();
        const double start = ThreadMicroseconds();
        for (int i = 0; i < runs; ++i)
            run();
        return (ThreadMicroseconds() - start) / runs;
    };
    std::vector<double> tree, compact, read, ratio, ratioToTree;
    for (int round = 0; round < rounds; ++round) {
        tree.push_back(time([&] { BareParse(text, kDefaultParse); }));
        compact.push_back(time([&] { BareParse(text); }));
        // The read follows a default parse too, as the compact parse does.
        BareParse(text, kDefaultParse);
        read.push_back(time([&] { ReadEveryField(text); }));
        ratio.push_back(read.back() / compact.back());
        ratioToTree.push_back(read.back() / tree.back());
    }
    const auto [low, high] = std::minmax_element(ratio.begin(), ratio.end());
    return {Median(tree), Median(compact), Median(read), Median(ratio), *low, *high, Median(ratioToTree)};
}

struct Run {
    bool ok = false;
    double cpuMs = 0, wallMs = 0;
};

double Milliseconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// One whole command with its output thrown away: its exit and its processor and wall time.
Run RunCommand(const std::vector<std::string>& words)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime),
            static_cast<double>(end.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e6};
}

// The peak resident memory of a child process that runs the work, in kB.
long PeakKilobytes(const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measured child failed");
    return usage.ru_maxrss;
}

int ComparePeakMemory(const std::string& text)
{
    const long held = PeakKilobytes([] {});
    const long bare = PeakKilobytes([&] { BareParse(text); });
    const long read = PeakKilobytes([&] { ReadEveryField(text); });
    std::printf("peak kB above an idle child: compact parse %ld, read %ld (%.2fx)\n", bare - held, read - held,
                static_cast<double>(read - held) / static_cast<double>(bare - held));
    return 0;
}

int CompareCommand(const std::string& fixture, const std::string& host)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nfe400_command_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "nfe10.xml").string();
    std::ofstream(file, std::ios::binary) << WithItems(fixture, 10, true);
    const std::vector<std::vector<std::string>> commands = {{host, "nfe", file, "--json"}, {"xmllint", "--noout", file}};
    std::vector<double> cpu[2], wall[2];
    bool ok = true;
    for (int pair = 0; pair < 60; ++pair)
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const Run run = RunCommand(commands[c]);
            ok = ok && run.ok;
            cpu[c].push_back(run.cpuMs);
            wall[c].push_back(run.wallMs);
        }
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::printf("FAILED: a command did not run to success\n");
        return 1;
    }
    const double cpuRatio = Median(cpu[0]) / Median(cpu[1]);
    std::printf("%-36s %10s %10s\n", "median of 60 runs, 10 items", "cpu ms", "wall ms");
    std::printf("%-36s %10.2f %10.2f\n", "talvo-host nfe FILE --json", Median(cpu[0]), Median(wall[0]));
    std::printf("%-36s %10.2f %10.2f\n", "xmllint --noout FILE", Median(cpu[1]), Median(wall[1]));
    std::printf("%-36s %10.2f %10.2f\n", "ratio", cpuRatio, Median(wall[0]) / Median(wall[1]));
    if (cpuRatio > 2.0)
        std::printf("FAILED: the command takes more than twice the processor time of the bare parse\n");
    return cpuRatio > 2.0 ? 1 : 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE_FOLDER [--smoke | --command TALVO_HOST]\n", argv[0]);
        return 2;
    }
    const std::string fixture = Fixture(argv[1]);
    if (argc > 3 && std::string(argv[2]) == "--command")
        return CompareCommand(fixture, argv[3]);
    if (argc > 4 && std::string(argv[2]) == "--memory")
        return ComparePeakMemory(WithItems(fixture, std::stoi(argv[3]), std::string(argv[4]) == "full"));
    if (argc > 4 && std::string(argv[2]) == "--profile") {
        const std::string text = WithItems(fixture, std::stoi(argv[3]), std::string(argv[4]) == "full");
        const std::string side = argc > 5 ? argv[5] : "";
        for (int i = 0; i < 5; ++i) {
            MergeFreedChunks();
            if (side != "read")
                BareParse(text);
            MergeFreedChunks();
            if (side != "parse")
                ReadEveryField(text);
        }
        return 0;
    }
    const bool smoke = argc > 2 && std::string(argv[2]) == "--smoke";
    const std::vector<int> counts = smoke ? std::vector<int>{10, 100} : std::vector<int>{10, 100, 1000, 5000, 20000};
    xmlInitParser();
    std::printf("%-6s %5s %9s %8s %7s %9s %10s %9s %6s %11s %8s\n", "items", "form", "bytes", "fields", "absent",
                "tree us", "compact us", "read us", "ratio", "range", "to tree");
    bool failed = false;
    for (const bool complete : {true, false}) {
        std::vector<double> ratios;
        for (const int count : counts) {
            const std::string text = WithItems(fixture, count, complete);
            const procNFe_v400::Reader reader = ReadEveryField(text);
            const Times t = Measure(text, smoke ? 1 : 15);
            ratios.push_back(t.ratio);
            std::printf("%-6d %5s %9zu %8zu %7zu %9.0f %10.0f %9.0f %6.2f %5.2f-%5.2f %8.2f\n", count,
                        complete ? "full" : "bare", text.size(), reader.fields, reader.absentNodes, t.tree, t.compact,
                        t.read, t.ratio, t.low, t.high, t.ratioToTree);
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        if (*high > 1.5 || *high > *low * 1.25)
            failed = true;
    }
    if (smoke)
        return 0;
    if (failed)
        std::printf("FAILED: a ratio passes 1.5, or the ratios differ by more than a quarter between sizes\n");
    return failed ? 1 : 0;
}
