// Loading and saving of the layer's XML DOM documents.
//
// Loading reads a regular file of at most XML_MAX_FILE_BYTES, turns it into
// UTF-8 by its encoding, reads what precedes the root element itself, parses
// the rest in place with pugixml and checks what pugixml forgives
// (xml/strict.h): only a well-formed document loads. Nothing is ever expanded
// but the five predefined entities and character references, no document
// type declaration is processed, no other resource is opened.
//
// Saving writes the tree with our own serializer, which escapes what XML needs
// (a carriage return too, so that it survives end-of-line handling on reading)
// and leaves out what XML 1.0 cannot carry, so the output is always well-formed.
// The bytes go to a new file in the target's folder, preferably an unnamed one
// (O_TMPFILE) so that a crash leaves nothing behind; it is flushed, given a
// name and renamed over the target, and the folder is flushed. XmlSaveText
// writes a text its caller made through the same steps, and XmlReadFileBytes
// reads a file as load does, for a caller that parses it itself.
#include "platform/xmldom.h"

#include "platform/error.h"
#include "platform/xml/strict.h"
#include "platform/xml/tree.h"

#include <pugixml.hpp>
#include "platform/base/utf8.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- Reading -------------------------------------------------------------------------

// Reads a whole regular file into bytes. false for anything else (a folder, a
// pipe, a file above the size limit, a read error).
bool ReadWholeFile(const std::string& path, std::vector<char>* bytes)
{
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= XML_MAX_FILE_BYTES;
  if (ok) {
    // Read straight into the buffer; it grows only should the file grow meanwhile.
    std::size_t size = 0;
    bytes->resize(static_cast<std::size_t>(status.st_size) + 1);
    for (;;) {
      if (size == bytes->size()) {
        if (static_cast<long long>(size) >= XML_MAX_FILE_BYTES + 1) {
          ok = false;
          break;
        }
        bytes->resize(size + 65536);
      }
      const ssize_t got = read(fd, bytes->data() + size, bytes->size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      size += static_cast<std::size_t>(got);
      if (static_cast<long long>(size) > XML_MAX_FILE_BYTES) {
        ok = false;
        break;
      }
    }
    bytes->resize(size);
  }
  close(fd);
  return ok;
}

// ---- Writing ---------------------------------------------------------------------------

// Collects output and writes it to a file descriptor in large pieces. After the
// first failure it writes nothing more and remembers the error. Put copies
// into a fixed buffer; only a full buffer costs a call.
class FileSink {
 public:
  explicit FileSink(int fd) : fd_(fd), buffer_(new char[CAPACITY]) {}

  void Put(std::string_view text)
  {
    // A large text goes out from where it lies, without a copy.
    if (used_ == 0 && text.size() >= CAPACITY) {
      WriteOut(text.data(), text.size());
      return;
    }
    while (text.size() > CAPACITY - used_) {
      const std::size_t room = CAPACITY - used_;
      std::memcpy(buffer_.get() + used_, text.data(), room);
      used_ = CAPACITY;
      text.remove_prefix(room);
      Flush();
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c)
  {
    if (used_ == CAPACITY) Flush();
    buffer_[used_++] = c;
  }

  // False once a write failed, with errno saying why.
  bool Flush()
  {
    WriteOut(buffer_.get(), used_);
    used_ = 0;
    if (failed_) errno = error_;
    return !failed_;
  }

  bool Failed() const { return failed_; }

 private:
  void WriteOut(const char* bytes, std::size_t length)
  {
    if (failed_) return;
    if (length > 0 && XmlTestFails(XML_CALL_SAVE_WRITE, nullptr)) {
      // As a full disk does: part of the bytes reach the file, then the write fails.
      length /= 2;
      injected_ = true;
    }
    std::size_t done = 0;
    while (done < length) {
      const ssize_t wrote = write(fd_, bytes + done, length - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        if (wrote == 0) errno = ENOSPC;  // no progress: the disk is full
        failed_ = true;
        break;
      }
      done += static_cast<std::size_t>(wrote);
    }
    if (injected_) {
      errno = ENOSPC;
      failed_ = true;
    }
    if (failed_) error_ = errno;
  }

  static constexpr std::size_t CAPACITY = 256 * 1024;
  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  int error_ = 0;
  bool injected_ = false;
};

// Characters of text and attribute values that need more than copying.
enum : unsigned char { PLAIN = 0, SPECIAL = 1 };

struct EscapeTable {
  unsigned char kind[256];
  constexpr EscapeTable() : kind()
  {
    for (int c = 0; c < 256; ++c)
      kind[c] = (c < 0x20 || c == '<' || c == '>' || c == '&' || c == '"') ? SPECIAL : PLAIN;
  }
};
constexpr EscapeTable ESCAPES;

// Writes character data escaped; in an attribute value also quotes and the
// white space that attribute normalisation would change. Every text of the
// storage is well-formed UTF-8 of characters XML allows (xml/tree.h), so all
// bytes from 0x80 on are copied in runs with the rest.
void PutEscaped(std::string_view text, bool attribute, FileSink* sink)
{
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run = at;
    while (run < text.size() && ESCAPES.kind[static_cast<unsigned char>(text[run])] == PLAIN)
      ++run;
    if (run > at) sink->Put(text.substr(at, run - at));
    if (run >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[run]);
    at = run + 1;
    switch (c) {
      case '<': sink->Put("&lt;"); break;
      case '>': sink->Put("&gt;"); break;
      case '&': sink->Put("&amp;"); break;
      case '"': sink->Put(attribute ? std::string_view("&quot;") : std::string_view("\"")); break;
      case '\r': sink->Put("&#13;"); break;
      case '\n': sink->Put(attribute ? std::string_view("&#10;") : std::string_view("\n")); break;
      case '\t': sink->Put(attribute ? std::string_view("&#9;") : std::string_view("\t")); break;
      default:
        // Other control characters cannot appear in XML 1.0 at all.
        break;
    }
  }
}

// Writes an element's start tag. Every name was checked as it was made or
// loaded, so none is looked at again here.
void PutStartTag(const XmlTree& tree, const XmlStoredNode& element, bool empty, FileSink* sink)
{
  sink->Put('<');
  sink->Put(tree.names[element.name()].utf8);
  for (std::uint32_t a = element.attributes; a != XML_NONE; a = tree.attributes[a].next) {
    const XmlStoredAttribute& attribute = tree.attributes[a];
    sink->Put(' ');
    sink->Put(tree.names[attribute.name].utf8);
    sink->Put("=\"");
    PutEscaped(tree.AttributeValue(attribute), true, sink);
    sink->Put('"');
  }
  sink->Put(empty ? std::string_view("/>") : std::string_view(">"));
}

// Writes the element and everything under it in one pass over the storage,
// without recursion (the depth of a loaded tree is unbounded).
void PutTree(const XmlTree& tree, std::uint32_t root, FileSink* sink)
{
  std::uint32_t current = root;
  for (;;) {
    const XmlStoredNode& node = tree.nodes[current];
    bool descend = false;
    if (node.kind() == XML_KIND_ELEMENT) {
      descend = node.first != XML_NONE;
      PutStartTag(tree, node, !descend, sink);
    } else {
      PutEscaped(tree.NodeText(node), false, sink);
    }
    if (descend) {
      current = node.first;
      continue;
    }
    while (current != root && tree.nodes[current].nextSibling == XML_NONE) {
      current = tree.nodes[current].parent;
      sink->Put("</");
      sink->Put(tree.names[tree.nodes[current].name()].utf8);
      sink->Put('>');
    }
    if (current == root) return;
    current = tree.nodes[current].nextSibling;
  }
}

// Temporary files are named "<file>.tmp-" and TEMPORARY_SUFFIX_CHARS
// characters of this alphabet; nothing else ever has a name of that form.
constexpr char TEMPORARY_MARK[] = ".tmp-";
constexpr std::size_t TEMPORARY_SUFFIX_CHARS = 8;
constexpr char SUFFIX_ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomSuffix()
{
  unsigned char random[TEMPORARY_SUFFIX_CHARS] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                                   (static_cast<unsigned long long>(getpid()) << 32) ^
                                   static_cast<unsigned long long>(now.tv_sec);
    for (std::size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(mix >> (8 * i));
  }
  std::string suffix;
  for (unsigned char r : random)
    suffix.push_back(SUFFIX_ALPHABET[r % (sizeof SUFFIX_ALPHABET - 1)]);
  return suffix;
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd)
  {
    Close();
    fd_ = fd;
  }
  bool Close()
  {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

enum WriteResult { WRITE_DONE, WRITE_FAILED, WRITE_UNNAMED_UNAVAILABLE };

// Puts a whole document's bytes into a sink: the tree's or a text's.
using ContentWriter = std::function<void(FileSink* sink)>;

// Writes the content into a new, flushed, closed file in the folder and
// gives its name in *temporaryName. With unnamed, the file has no name until
// it is complete, so that a crash leaves nothing behind; WRITE_UNNAMED_UNAVAILABLE
// when the file system or /proc does not allow that. On failure nothing of the
// file is left in the folder.
WriteResult WriteTemporaryFile(int folder, const std::string& fileName, const ContentWriter& content, bool unnamed,
                               std::string* temporaryName)
{
  Descriptor file(unnamed ? openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
  if (unnamed && file.Get() < 0) return WRITE_UNNAMED_UNAVAILABLE;
  if (!unnamed) {
    for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
      *temporaryName = fileName + TEMPORARY_MARK + RandomSuffix();
      const int fd = openat(folder, temporaryName->c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd >= 0)
        file.Reset(fd);
      else if (errno != EEXIST)
        return WRITE_FAILED;
    }
    if (file.Get() < 0) return WRITE_FAILED;
  }
  // errno still says why for the caller once the file is gone.
  auto discard = [&] {
    const int error = errno;
    if (!unnamed) unlinkat(folder, temporaryName->c_str(), 0);
    errno = error;
    return WRITE_FAILED;
  };

  // The umask may have taken bits away; the file is exactly owner read-write.
  if (fchmod(file.Get(), 0600) != 0) return discard();
  FileSink sink(file.Get());
  content(&sink);
  if (!sink.Flush()) return discard();
  if (XmlTestFails(XML_CALL_SAVE_FLUSH, nullptr)) {
    errno = EIO;
    return discard();
  }
  if (fsync(file.Get()) != 0) return discard();
  if (unnamed) {
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file.Get());
    bool linked = false;
    for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
      *temporaryName = fileName + TEMPORARY_MARK + RandomSuffix();
      if (linkat(AT_FDCWD, procPath, folder, temporaryName->c_str(), AT_SYMLINK_FOLLOW) == 0)
        linked = true;
      else if (errno != EEXIST)
        return WRITE_UNNAMED_UNAVAILABLE;
    }
    if (!linked) return WRITE_FAILED;
    unnamed = false;  // from here on it has a name to remove on failure
  }
  if (!file.Close()) return discard();
  return WRITE_DONE;
}

// Whether name is exactly what WriteTemporaryFile names a new fileName.
bool IsTemporaryName(std::string_view name, std::string_view fileName)
{
  const std::string_view mark(TEMPORARY_MARK);
  if (name.size() != fileName.size() + mark.size() + TEMPORARY_SUFFIX_CHARS ||
      name.substr(0, fileName.size()) != fileName || name.substr(fileName.size(), mark.size()) != mark)
    return false;
  for (char c : name.substr(fileName.size() + mark.size()))
    if (std::strchr(SUFFIX_ALPHABET, c) == nullptr || c == 0) return false;
  return true;
}

// Removes the temporary files of earlier saves of fileName that a crash left
// in the folder (killed between naming the new file and renaming it): each
// is a whole copy of the document. Only regular files of this user whose
// names have exactly the temporary form; failures change nothing else.
void RemoveStaleTemporaryFiles(int folder, const std::string& fileName)
{
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  while (const struct dirent* entry = readdir(entries)) {
    if (!IsTemporaryName(entry->d_name, fileName)) continue;
    struct stat status {};
    if (fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid())
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(entries);
}

// The folder part and the file part of a path.
void SplitPath(const std::string& path, std::string* folder, std::string* fileName)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *fileName = path;
  } else {
    *folder = slash == 0 ? "/" : path.substr(0, slash);
    *fileName = path.substr(slash + 1);
  }
}

// Room for the copy of a parsed file of size bytes, taken at once: grown by
// doubling, each step would copy the storage into fresh memory that the
// kernel first has to clear. The figures are generous for the data file
// (about 14 bytes of file a node); what is reserved and not used is never
// touched, and a file denser than that still grows as before.
void ReserveStorageFor(std::size_t size, XmlTree* tree)
{
  tree->nodes.reserve(tree->nodes.size() + size / 8);
  tree->attributes.reserve(tree->attributes.size() + size / 64);
  tree->texts.reserve(tree->texts.size() + size / 2);
}

// A failed save: its reason as the thread's last error and in the result.
HRESULT SaveFailed(int error)
{
  const DWORD code = ErrorCodeFromErrno(error);
  SetLastError(code);
  return HRESULT_FROM_WIN32(code);
}

}  // namespace

HRESULT XmlDocument::load(const WCHAR* path, VARIANT_BOOL* success)
{
  if (success == nullptr) return E_POINTER;
  *success = VARIANT_FALSE;
  if (!tree_) return E_POINTER;
  try {
    // Whatever happens, the old content is gone, as after any load.
    XmlAccess::Reset(this, XmlTreeRef(new XmlTree));
    if (path == nullptr) return E_INVALIDARG;
    if (XmlTestFails(XML_CALL_LOAD, nullptr)) return S_FALSE;
    std::string file;
    if (!xmlutf8::AppendUtf8(path, nullptr, &file)) return S_FALSE;
    XmlTreeRef tree(new XmlTree);
    {
      // The file and pugixml's tree live only until the tree is copied.
      std::vector<char> bytes;
      if (!ReadWholeFile(file, &bytes)) return S_FALSE;
      // Only a document that a conforming XML processor reads whole is taken.
      std::size_t start = 0;
      bool declared = false;
      if (!XmlDecodeToUtf8(&bytes, &start, &declared)) return S_FALSE;
      // The zero byte after the text is no part of it.
      std::size_t root = 0;
      if (!XmlCheckOutsideRoot(std::string_view(bytes.data() + start, bytes.size() - 1 - start), declared, &root))
        return S_FALSE;
      start += root;
      ReserveStorageFor(bytes.size() - start, tree.operator->());
      // The zero byte is the one pugixml overwrites at the end.
      pugi::xml_document parsed;
      const pugi::xml_parse_result result = parsed.load_buffer_inplace(bytes.data() + start, bytes.size() - start,
                                                                       XML_STRICT_PARSE_OPTIONS, pugi::encoding_utf8);
      if (!result || !XmlCheckAndCopy(&parsed, preserveWhiteSpace_ != VARIANT_FALSE, tree.operator->())) return S_FALSE;
    }
    XmlAccess::Reset(this, std::move(tree));
    *success = VARIANT_TRUE;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// Replaces the file at path with the content, atomically (see XmlDocument::save).
HRESULT ReplaceFile(const WCHAR* path, const ContentWriter& content)
{
  if (path == nullptr) return E_POINTER;
  try {
    if (XmlTestFails(XML_CALL_SAVE, nullptr)) return SaveFailed(EIO);
    std::string target;
    if (!xmlutf8::AppendUtf8(path, nullptr, &target) || target.empty()) return E_INVALIDARG;
    // Replace the file a symbolic link points to, not the link; a link whose
    // target cannot be reached is never replaced by a file of its own.
    struct stat status {};
    if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      char* resolved = realpath(target.c_str(), nullptr);
      if (resolved == nullptr) return SaveFailed(ELOOP);
      target = resolved;
      std::free(resolved);
    }
    std::string folderPath;
    std::string fileName;
    SplitPath(target, &folderPath, &fileName);
    if (fileName.empty()) return E_INVALIDARG;
    const Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return SaveFailed(errno);
    // Before writing: on a nearly full disk a stale copy may take the room
    // this save needs. Never at load: another instance loading may find this one saving.
    RemoveStaleTemporaryFiles(folder.Get(), fileName);

    std::string temporaryName;
    WriteResult written = XmlTestWantsNamedFiles()
                              ? WRITE_UNNAMED_UNAVAILABLE
                              : WriteTemporaryFile(folder.Get(), fileName, content, true, &temporaryName);
    if (written == WRITE_UNNAMED_UNAVAILABLE)
      written = WriteTemporaryFile(folder.Get(), fileName, content, false, &temporaryName);
    if (written != WRITE_DONE) return SaveFailed(errno);
    const bool renameFails = XmlTestFails(XML_CALL_SAVE_RENAME, nullptr);
    if (renameFails || renameat(folder.Get(), temporaryName.c_str(), folder.Get(), fileName.c_str()) != 0) {
      const int error = renameFails ? EIO : errno;
      unlinkat(folder.Get(), temporaryName.c_str(), 0);
      return SaveFailed(error);
    }
    // The new name must reach the disk too, or a power loss could bring back the old file.
    if (fsync(folder.Get()) != 0) return SaveFailed(errno);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return SaveFailed(ENOMEM);
  }
}

}  // namespace

HRESULT XmlDocument::save(const WCHAR* path) const
{
  if (path == nullptr) return E_POINTER;
  if (!tree_) return E_POINTER;
  if (tree_->Root() == XML_NONE) {
    XmlTestFails(XML_CALL_SAVE, nullptr);  // counted as every save is
    return E_FAIL;
  }
  const XmlTree& tree = *tree_.operator->();
  return ReplaceFile(path, [&tree](FileSink* sink) {
    sink->Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    PutTree(tree, tree.Root(), sink);
    sink->Put('\n');
  });
}

HRESULT XmlSaveText(const WCHAR* path, std::string_view text)
{
  return ReplaceFile(
      path, [text](FileSink* sink) { sink->Put(text); });
}

HRESULT XmlReadFileBytes(const WCHAR* path, std::vector<char>* bytes)
{
  if (path == nullptr || bytes == nullptr) return E_POINTER;
  try {
    std::string file;
    if (!xmlutf8::AppendUtf8(path, nullptr, &file) || !ReadWholeFile(file, bytes)) {
      bytes->clear();
      return S_FALSE;
    }
    bytes->push_back(0);
    return S_OK;
  } catch (const std::bad_alloc&) {
    bytes->clear();
    return E_OUTOFMEMORY;
  }
}
