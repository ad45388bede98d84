// libFuzzer target for the RDAP reader: any bytes must render to lines (or
// one line naming the problem) without a crash, a hang or unbounded output.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_BUILD_FUZZERS=ON
//   cmake --build build-fuzz --target fuzz_rdaptext
//   mkdir -p /tmp/rdap-corpus
//   build-fuzz/tests/fuzz/fuzz_rdaptext -max_len=65536 -dict=tests/fuzz/rdap.dict /tmp/rdap-corpus tests/rdap
// New inputs go to the first directory; tests/rdap only seeds it.

#include "query/RdapText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const TRdapText Text(QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    if (Text.Lines().isEmpty() && !Text.IsValid())
        std::abort(); // a reply that cannot be read must still say so
    if (Text.Lines().size() > TRdapText::MaxLines + 1)
        std::abort();
    return 0;
}
