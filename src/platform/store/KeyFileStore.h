#pragma once
// The persistent key-value store of the desktop program and the headless
// runner: one GKeyFile per record, in a folder of its own.
//
// Record `name` lives in `<folder>/<name>.record`, a key file with one group
// `[record]` whose values are written as
//   integers  42, -7            (decimal, 64-bit)
//   Booleans  true, false
//   reals     1800.0, 0.1, 1e+300, -0.0, nan, inf, -inf
//             (the shortest form that reads back to the same number, always
//             with a point or an exponent, so that a real never reads back as
//             an integer)
// Anything else, and a key never written, reads as std::monostate. Other
// groups, other keys and comments in the file are kept as they are.
//
// Faults never stop the game; each is said once, as one line, to the report
// sink (stderr unless the caller gives another):
// - a record file that cannot be read or parsed (or that ends in the middle
//   of a line, which a whole write never does, or that is not a regular file,
//   or is larger than 1 MiB) is renamed to
//   `<name>.record.broken-N` with the first N not in use, never over another
//   file, and the record starts empty; when even that rename fails, the file
//   is left alone and the record lives in memory only, so it is never
//   overwritten;
// - a record that cannot be written (folder not creatable, read-only, disk
//   full) keeps its live values in memory, and every later flush tries again;
//   the fault is said again only after a write has succeeded in between.
// Flushes write atomically and durably (a temporary file beside the record,
// synced, then renamed over it), so a crash in the middle of a write leaves
// the previous record whole; a leftover temporary file is never read, and
// opening the record removes those of its own (`<name>.record.` and six
// letters or digits, regular files only).

#include "platform/Storage.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

// Receives one line per fault, without a trailing newline.
using ReportSink = std::function<void(std::string_view line)>;

// The values of a record file's `[record]` group.
using RecordValues = std::map<std::string, platform::StoredValue, std::less<>>;

class KeyFileStorage final : public platform::Storage {
public:
    // `folder` need not exist yet; the first flush creates it (mode 0700).
    explicit KeyFileStorage(std::filesystem::path folder, ReportSink report = {});
    ~KeyFileStorage() override;
    KeyFileStorage(const KeyFileStorage&) = delete;
    KeyFileStorage& operator=(const KeyFileStorage&) = delete;

    // Loads the record on its first open; later opens give the same object.
    // A name that is not a plain file name (empty, ".", "..", or holding a
    // '/' or a NUL) could reach outside the folder: its record lives in
    // memory only, and that is said once.
    platform::Record& open(std::string_view name) override;

    const std::filesystem::path& folder() const { return m_folder; }
    // The file that holds record `name`.
    std::filesystem::path file_of(std::string_view name) const;

    class FileRecord;

private:
    std::filesystem::path m_folder;
    ReportSink m_report;
    std::map<std::string, std::unique_ptr<FileRecord>, std::less<>> m_records;
};

// The value form of the file: what `get` gives for a stored text, and the
// text that `set` stores for a value (monostate has no text: the key is
// removed).
platform::StoredValue parse_value(std::string_view text);
std::string format_value(const platform::StoredValue& value);

// Reads a record file's bytes the way a record is loaded: nullopt for bytes
// that would be moved aside.
std::optional<RecordValues> parse_record_file(std::string_view bytes);

}
