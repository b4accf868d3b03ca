#include "platform/text_io.h"

#include <utility>

#include "base/values.h"

namespace tavrell {

TextReader openRead(FileReader& files, const ConfiguredPath& path, std::size_t maxBytes) {
  FileContents contents = files.readFile(path.dosPath, maxBytes, path.origin());
  if (contents.bytes.starts_with(BYTE_ORDER_MARK)) contents.bytes.erase(0, BYTE_ORDER_MARK.size());
  return TextReader(std::move(contents.bytes), std::move(contents.shownName));
}

TextWriter::TextWriter(std::unique_ptr<OutputFile> file, std::string_view lineEnd)
    : file_(std::move(file)), lineEnd_(lineEnd) {
  bytes_.reserve(1 << 14);  // a menu of 100 doors, without growing
}

void TextWriter::writeLine(std::string_view text) {
  bytes_ += text;
  bytes_ += lineEnd_;
}

void TextWriter::writeIntegerLine(int value) {
  bytes_ += integerText(value);
  bytes_ += ' ';
  bytes_ += lineEnd_;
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

TextWriter openWrite(FileWriter& files, const ConfiguredPath& path, std::string_view lineEnd) {
  return TextWriter(files.createFile(path.dosPath, path.origin()), lineEnd);
}

}  // namespace tavrell
