#include "platform/text_io.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tavrell {

TextReader openRead(FileReader& files, const std::string& path, std::string_view origin,
                    std::size_t maxBytes) {
  FileContents contents = files.readFile(path, maxBytes, origin);
  // A NUL is no part of any value wherever it stands (a crash or a careless
  // editor leaves them), so the file is read without them; then a
  // byte-order mark at its start is an editor's, and no part of a value.
  std::string& bytes = contents.bytes;
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  }
  if (bytes.starts_with(BYTE_ORDER_MARK)) bytes.erase(0, BYTE_ORDER_MARK.size());
  return TextReader(std::move(contents.bytes), std::move(contents.shownName));
}

TextReader openRead(FileReader& files, const ConfiguredPath& path, std::size_t maxBytes) {
  return openRead(files, path.dosPath, path.origin(), maxBytes);
}

TextWriter::TextWriter(std::unique_ptr<OutputFile> file, std::string_view lineEnd,
                       std::size_t expectedSize)
    : file_(std::move(file)), lineEnd_(lineEnd) {
  bytes_.reserve(expectedSize);
}

void TextWriter::flush() {
  if (!file_ || flushed_) return;
  file_->write(bytes_);
  flushed_ = true;
}

void TextWriter::close() {
  if (!file_) return;
  flush();
  file_->replace();
  file_.reset();
}

std::unique_ptr<OutputFile> TextWriter::prepare() {
  flush();
  return std::move(file_);
}

TextWriter openWrite(FileWriter& files, const ConfiguredPath& path, std::string_view lineEnd,
                     std::size_t expectedSize) {
  return TextWriter(files.createFile(path.dosPath, path.origin()), lineEnd, expectedSize);
}

}  // namespace tavrell
