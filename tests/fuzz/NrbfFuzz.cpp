// The MS-NRBF reader behind the mail resources: a stream is refused only with the
// reader's own error; one it takes is written and read back to the same stream, and the
// mail records read from it are written and read back to the same record.
#include <span>
#include <vector>

#include "platform/nrbf/Nrbf.h"
#include "sales/MailRecords.h"
#include "tests/fuzz/FuzzCheck.h"

namespace nrbf = platform::nrbf;

namespace {

template <class R>
void RecordRoundTrips(const nrbf::Object& object) {
    const auto& members = R::Serialised();
    R record;
    try {
        record = members.FromObject(object);
    } catch (const MailRecordError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "a refused record without a reason");
        return;
    }
    const auto written = nrbf::Write(members.ToObject(record));
    auto again = members.FromObject(*nrbf::Read(written));
    FUZZ_CHECK(nrbf::Write(members.ToObject(again)) == written, "a mail record changed on its way through a stream");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const nrbf::Object> root;
    try {
        root = nrbf::Read(std::span<const std::uint8_t>(data, size));
    } catch (const nrbf::FormatError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "a refused stream without a reason");
        FUZZ_CHECK(e.Offset() <= size, "an error offset past the stream's end");
        return 0;
    }
    FUZZ_CHECK(root != nullptr, "a stream read to no object");
    const auto written = nrbf::Write(*root);
    std::shared_ptr<const nrbf::Object> again;
    try {
        again = nrbf::Read(written);
    } catch (const nrbf::FormatError& e) {
        FUZZ_CHECK(false, std::string("a written stream is refused: ") + e.what());
    }
    FUZZ_CHECK(nrbf::Write(*again) == written, "an object graph changed on its way through a stream");
    RecordRoundTrips<SMTPServer>(*root);
    RecordRoundTrips<MailTemplate>(*root);
    return 0;
}
