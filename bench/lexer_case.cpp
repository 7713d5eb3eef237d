// The main measurement: a whole script through the scan interface, line by line, in bytes of
// the script per second.
#include <benchmark/benchmark.h>

#include "kxsupport/kxsupport.h"

#include "cases.h"

namespace quillscan::bench {

void register_lexer_case(const std::string &group, const std::string &measure, shared_script input,
                         drive_options options) {
    std::string name = group + "/" + measure;
    benchmark::RegisterBenchmark(name.c_str(), [input, options](benchmark::State &state) {
        KXExpBuffer query = createKXExpBuffer();
        for (auto _ : state) benchmark::DoNotOptimize(drive(*input, options, query));
        destroyKXExpBuffer(query);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(input->bytes.size()));
    })->Unit(benchmark::kMillisecond);
}

}  // namespace quillscan::bench
