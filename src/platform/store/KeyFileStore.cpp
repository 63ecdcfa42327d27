#include "platform/store/KeyFileStore.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <system_error>
#include <utility>

namespace store {

namespace {

constexpr const char* group = "record";
constexpr GKeyFileFlags load_flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

struct KeyFileFree {
    void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileFree>;

struct GFree {
    void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFree>;

// Takes a GError's message and frees it.
std::string take_message(GError* error)
{
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

bool is_integer_form(std::string_view t)
{
    if (!t.empty() && t.front() == '-')
        t.remove_prefix(1);
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the key file form can hold `key` and read it back as the same key.
// GKeyFile itself lets a few through (a newline, a leading '#') that would
// turn the file into something else on the next load.
bool storable_key(std::string_view key)
{
    if (key.empty() || key.front() == '#' || key.front() == ' ' || key.front() == '\t' || key.back() == ' '
        || key.back() == '\t')
        return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == 0x7f || c == '=' || c == '[' || c == ']')
            return false;
    return g_utf8_validate(key.data(), static_cast<gssize>(key.size()), nullptr);
}

// A whole write from this store always ends with a newline; bytes that do
// not were cut short, and a value at their end may have lost digits.
bool load_keys(GKeyFile* keys, std::string_view bytes, std::string& why)
{
    if (bytes.empty()) {
        why = "it is empty";
        return false;
    }
    if (bytes.back() != '\n') {
        why = "it ends in the middle of a line";
        return false;
    }
    GError* error = nullptr;
    if (!g_key_file_load_from_data(keys, bytes.data(), bytes.size(), load_flags, &error)) {
        why = take_message(error);
        return false;
    }
    return true;
}

// A name or key for a message, escaped so that the message stays one line.
std::string in_quotes(std::string_view text)
{
    GText escaped(g_strescape(std::string(text).c_str(), nullptr));
    return "\"" + std::string(escaped.get()) + "\"";
}

void report_to_stderr(std::string_view line)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// A real record is a few kB; this is far above any, and keeps a file that
// grew without bound (or a device such as /dev/zero) from being read whole.
constexpr size_t max_record_bytes = 1 << 20;

// What reading a record file gives: its bytes, or why it cannot be read
// (with `missing` when there is simply no file yet).
struct FileBytes {
    std::optional<std::string> bytes;
    std::string why;
    bool missing = false;
};

// Reads a regular file (a link to one is followed) of at most
// max_record_bytes. Opened without blocking, so that a FIFO in the place of
// the record cannot hold the start-up.
FileBytes read_record_bytes(const std::filesystem::path& file)
{
    FileBytes out;
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // No file there yet (a missing folder, or a file where a folder
        // should be, which the first flush will say) is a new record.
        out.missing = errno == ENOENT || errno == ENOTDIR;
        out.why = std::strerror(errno);
        return out;
    }
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) != 0) {
        out.why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        out.why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > max_record_bytes) {
        out.why = "it is larger than 1 MiB";
    } else {
        // One byte more than the limit tells a file that grew since fstat.
        bytes.resize(max_record_bytes + 1);
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    out.why = std::strerror(errno);
                break;
            }
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        if (out.why.empty() && got > max_record_bytes)
            out.why = "it is larger than 1 MiB";
        else if (out.why.empty())
            out.bytes = std::move(bytes);
    }
    ::close(fd);
    return out;
}

// g_file_set_contents_full writes `<file>.XXXXXX` (six letters or digits)
// and renames it over the file; a write cut short leaves that name behind.
bool is_own_temporary(std::string_view entry, std::string_view file_name)
{
    if (entry.size() != file_name.size() + 7 || !entry.starts_with(file_name) || entry[file_name.size()] != '.')
        return false;
    for (char c : entry.substr(file_name.size() + 1))
        if (!g_ascii_isalnum(c))
            return false;
    return true;
}

// Removes the leftover temporary files of `file`: regular files of the
// store's own name pattern only, never a link, a folder or any other name.
void remove_own_temporaries(const std::filesystem::path& file)
{
    GDir* dir = g_dir_open(file.parent_path().c_str(), 0, nullptr);
    if (!dir)
        return;
    const std::string name = file.filename().string();
    while (const char* entry = g_dir_read_name(dir)) {
        if (!is_own_temporary(entry, name))
            continue;
        auto path = file.parent_path() / entry;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            g_unlink(path.c_str());
    }
    g_dir_close(dir);
}

bool plain_file_name(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// Renames `file` to the first free `file.broken-N`, never replacing another
// file. Gives the new name, or nullopt with `why` set.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file, std::string& why)
{
    for (int n = 1; n <= 1000; ++n) {
        std::filesystem::path target = file;
        target += ".broken-" + std::to_string(n);
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        // A file system without no-replace renames: look first. One game
        // runs per record, so nothing else takes the name in between.
        if (g_file_test(target.c_str(), G_FILE_TEST_EXISTS) || g_file_test(target.c_str(), G_FILE_TEST_IS_SYMLINK))
            continue;
        if (g_rename(file.c_str(), target.c_str()) == 0)
            return target;
        why = std::strerror(errno);
        return std::nullopt;
    }
    why = "every name from .broken-1 to .broken-1000 is taken";
    return std::nullopt;
}

}

platform::StoredValue parse_value(std::string_view text)
{
    auto t = trimmed(text);
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (is_integer_form(t)) {
        std::int64_t i = 0;
        auto [end, ec] = std::from_chars(first, last, i);
        if (ec == std::errc() && end == last)
            return i;
        return std::monostate {}; // a whole number too wide for 64 bits
    }
    double d = 0;
    auto [end, ec] = std::from_chars(first, last, d);
    if (!t.empty() && ec == std::errc() && end == last)
        return d;
    return std::monostate {};
}

std::string format_value(const platform::StoredValue& value)
{
    if (auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&value)) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        std::string text(buffer, ec == std::errc() ? end : buffer);
        // "nan" and "inf" hold an n; every other real needs a point or an
        // exponent, or it would read back as an integer.
        if (text.find_first_of(".en") == std::string::npos)
            text += ".0";
        return text;
    }
    return {};
}

std::optional<RecordValues> parse_record_file(std::string_view bytes)
{
    KeyFilePtr keys(g_key_file_new());
    std::string why;
    if (!load_keys(keys.get(), bytes, why))
        return std::nullopt;
    RecordValues values;
    gsize count = 0;
    char** names = g_key_file_get_keys(keys.get(), group, &count, nullptr);
    for (gsize i = 0; i < count; ++i) {
        GText raw(g_key_file_get_value(keys.get(), group, names[i], nullptr));
        values.insert_or_assign(names[i], raw ? parse_value(raw.get()) : platform::StoredValue {});
    }
    g_strfreev(names);
    return values;
}

class KeyFileStorage::FileRecord final : public platform::Record {
public:
    // An empty `file` makes a record that lives in memory only.
    FileRecord(std::filesystem::path folder, std::filesystem::path file, const ReportSink& report)
        : m_folder(std::move(folder))
        , m_file(std::move(file))
        , m_report(report)
        , m_keys(g_key_file_new())
    {
        if (!m_file.empty())
            load();
    }

    platform::StoredValue get(std::string_view key) const override
    {
        std::string k(key);
        if (!storable_key(k)) {
            auto it = m_unstorable.find(k);
            return it == m_unstorable.end() ? platform::StoredValue {} : it->second;
        }
        GText raw(g_key_file_get_value(m_keys.get(), group, k.c_str(), nullptr));
        return raw ? parse_value(raw.get()) : platform::StoredValue {};
    }

    void set(std::string_view key, platform::StoredValue value) override
    {
        std::string k(key);
        if (!storable_key(k)) {
            // Kept for this launch only: written out, it would corrupt the file.
            if (m_unstorable.find(k) == m_unstorable.end())
                m_report("The game record cannot store the key " + in_quotes(k) + "; it is kept until the game ends.");
            m_unstorable.insert_or_assign(k, value);
            return;
        }
        if (std::holds_alternative<std::monostate>(value)) {
            if (g_key_file_remove_key(m_keys.get(), group, k.c_str(), nullptr))
                m_dirty = true;
            return;
        }
        auto text = format_value(value);
        GText old(g_key_file_get_value(m_keys.get(), group, k.c_str(), nullptr));
        if (old && text == old.get())
            return;
        g_key_file_set_value(m_keys.get(), group, k.c_str(), text.c_str());
        m_dirty = true;
    }

    void flush() override
    {
        if (!m_dirty || m_file.empty())
            return;
        if (g_mkdir_with_parents(m_folder.c_str(), 0700) != 0) {
            write_failed("cannot create the folder " + m_folder.string() + ": " + std::strerror(errno));
            return;
        }
        gsize length = 0;
        GText data(g_key_file_to_data(m_keys.get(), &length, nullptr));
        GError* error = nullptr;
        auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
        if (!g_file_set_contents_full(m_file.c_str(), data.get(), static_cast<gssize>(length), flags, 0600, &error)) {
            write_failed(take_message(error));
            return;
        }
        m_dirty = false;
        m_failing = false;
    }

private:
    void load()
    {
        remove_own_temporaries(m_file);
        auto read = read_record_bytes(m_file);
        if (!read.bytes) {
            if (!read.missing)
                set_aside(read.why);
            return;
        }
        std::string why;
        if (!load_keys(m_keys.get(), *read.bytes, why)) {
            m_keys.reset(g_key_file_new());
            set_aside(why);
        }
    }

    void set_aside(const std::string& why)
    {
        std::string fail;
        if (auto moved = move_aside(m_file, fail)) {
            m_report("The game record " + m_file.string() + " cannot be read (" + why + "); it was moved to "
                + moved->string() + " and the game starts with an empty record.");
            return;
        }
        m_report("The game record " + m_file.string() + " cannot be read (" + why + ") nor moved aside (" + fail
            + "); the game starts with an empty record and leaves the file as it is.");
        m_file.clear();
    }

    void write_failed(const std::string& why)
    {
        if (!m_failing)
            m_report("The game record cannot be saved (" + why + "); the game goes on with it in memory.");
        m_failing = true;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_file; // empty: in memory only
    const ReportSink& m_report;
    KeyFilePtr m_keys;
    RecordValues m_unstorable;
    bool m_dirty = false;
    bool m_failing = false;
};

KeyFileStorage::KeyFileStorage(std::filesystem::path folder, ReportSink report)
    : m_folder(std::move(folder))
    , m_report(report ? std::move(report) : ReportSink(report_to_stderr))
{
}

KeyFileStorage::~KeyFileStorage() = default;

std::filesystem::path KeyFileStorage::file_of(std::string_view name) const
{
    return m_folder / (std::string(name) + ".record");
}

platform::Record& KeyFileStorage::open(std::string_view name)
{
    auto it = m_records.find(name);
    if (it != m_records.end())
        return *it->second;
    std::filesystem::path file;
    if (plain_file_name(name))
        file = file_of(name);
    else
        m_report("The game record name " + in_quotes(name) + " is not a plain file name; the record is kept in memory only.");
    auto record = std::make_unique<FileRecord>(m_folder, file, m_report);
    auto& ref = *record;
    m_records.emplace(std::string(name), std::move(record));
    return ref;
}

}
