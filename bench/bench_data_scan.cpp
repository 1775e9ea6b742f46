// Cost of reading a simple mesh file's vertex lines with ScanFinite against plain fscanf, in
// the same run: 20000 lines of "%d %f %f %f %f %f %u %u %u" from memory, the mesh reader's
// busiest scan. The summary prints nanoseconds per line of both sides (the medians with
// --benchmark_repetitions) and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "shell/base/data_scan.h"

namespace
{
const int kLines = 20000;
std::map<std::string, double> nsPerLine;

const std::string& Text()
{
    static const std::string text = [] {
        std::string s;
        char line[128];
        for (int i = 0; i < kLines; ++i)
        {
            std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %u %u %u\n", i, i * 0.37f,
                          -i * 0.011f, 1000.0f - i * 0.05f, (i % 100) * 0.01f, (i % 37) * 0.027f,
                          i % 256u, (i * 7) % 256u, (i * 13) % 256u);
            s += line;
        }
        return s;
    }();
    return text;
}

template <bool finite>
void ReadVertexLines(benchmark::State& state)
{
    const std::string& text = Text();
    int ignored = 0;
    float x, y, z, u, v;
    unsigned int r, g, b;
    for (auto _ : state)
    {
        FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        int lines = 0;
        for (;;)
        {
            const int n = finite ? ScanFinite(f, "%d %f %f %f %f %f %u %u %u\n", &ignored, &x, &y, &z,
                                              &u, &v, &r, &g, &b)
                                 : std::fscanf(f, "%d %f %f %f %f %f %u %u %u\n", &ignored, &x, &y, &z,
                                               &u, &v, &r, &g, &b);
            if (n != 9)
                break;
            ++lines;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK_TEMPLATE(ReadVertexLines, false)->Name("fscanf_vertex_lines")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ReadVertexLines, true)->Name("ScanFinite_vertex_lines")->Unit(benchmark::kMillisecond);

class Summary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // One figure per side: the median when runs are repeated, else the run itself.
        for (const Run& run : runs)
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median")
                nsPerLine[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e6 / kLines;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = nsPerLine["fscanf_vertex_lines"];
    const double checked = nsPerLine["ScanFinite_vertex_lines"];
    if (plain > 0 && checked > 0)
        std::printf("vertex line: fscanf %.0f ns, ScanFinite %.0f ns, ratio %.3f\n", plain, checked,
                    checked / plain);
    return 0;
}
