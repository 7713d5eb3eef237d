// The yardstick of the JavaScript benchmark: the same export layer, natively compiled and linked
// with the C++ library as CMake builds it, run over a file's bytes as split() runs it. Prints
// the rate of its fastest repetition in MB/s (10^6 bytes) and the statement count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../src/wasm/js_records.h"

extern "C" {
void *qs_session_create(int encoding, int standard_strings, int sql_bodies, int utf16_slices,
                        int streaming);
void qs_session_clear(void *session);
int qs_session_finished(void *session);
void qs_session_destroy(void *session);
void qs_session_set_source(void *session, const char *bytes, size_t length);
size_t qs_session_run(void *session);
const void *qs_session_records(void *session);
}

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: native_rate FILE REPETITIONS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int repetitions = std::max(1, std::atoi(argv[2]));
    std::vector<double> rates;
    long statements = 0;
    for (int r = 0; r <= repetitions; ++r) {  // the first run warms the caches and is not kept
        const auto started = std::chrono::steady_clock::now();
        void *session = qs_session_create(1, 1, 1, 2, 0);
        qs_session_set_source(session, bytes.data(), bytes.size());
        statements = 0;
        do {
            const size_t count = qs_session_run(session);
            const auto *records =
                static_cast<const quillscan_js::record *>(qs_session_records(session));
            for (size_t k = 0; k < count; ++k)
                statements += records[k].kind == quillscan_js::KIND_STATEMENT;
            qs_session_clear(session);
        } while (!qs_session_finished(session));
        qs_session_destroy(session);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (r > 0) rates.push_back(static_cast<double>(bytes.size()) / 1e6 / seconds);
    }
    std::printf("{\"mbps\": %.1f, \"statements\": %ld}\n",
                *std::max_element(rates.begin(), rates.end()), statements);
    return 0;
}
