/*
 * Keeps a whole record file in one string, so a test can start from chosen bytes and look through
 * bytes() at what was left there.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace tavrell {

/// A history held in memory, for its reader and its repair.
class BytesRecordFile : public RecordFile {
 public:
  explicit BytesRecordFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() override { return bytes_.size(); }
  std::string readAt(std::uint64_t offset, std::size_t count) override {
    // substr throws for an offset past the end, so that case gives an empty string; a read across
    // the end comes back short.
    return offset >= bytes_.size() ? std::string() : bytes_.substr(offset, count);
  }
  void append(std::string_view bytes) override { bytes_.append(bytes); }
  void sync() override {}
  void truncate(std::uint64_t size) override { bytes_.resize(size); }
  const std::string& bytes() const { return bytes_; }
  const std::string& shownName() const override { return name_; }

 private:
  std::string bytes_;
  std::string name_ = "history.csv";
};

}  // namespace tavrell
