// SPDX-License-Identifier: MIT
#include "option_output.h"

#include <cerrno>

#include "console/console.h"

namespace logxfer {

option_output::option_output(const std::string& path, bool dos_text) {
  if (path.empty() || path == "-") {
    stream_ = &std_out();
    return;
  }
  path_ = path;
  if (is_protected_from_overwrite(path)) {
    fail_plainly("cannot write " + path + ": it is a file this run reads");
  }
  if (is_directory(path)) {
    errno = EISDIR;
    fatal_usage(message::cant_write, path);
  }
  file_handle file;
  // A device or FIFO leaves temp_path_ empty, which later makes commit() skip the rename and the
  // destructor remove nothing.
  if (is_special_file(path)) {
    if (!file.open(path, file_handle::mode::write_truncate)) fatal_usage(message::cant_write, path);
  } else if (!create_file_beside(path, file, temp_path_)) {
    temp_path_.clear();
    fatal_usage(message::cant_write, path);
  }
  file_stream_ = std::make_unique<out_stream>(dos_text);
  file_stream_->attach(std::move(file));
  stream_ = file_stream_.get();
}

option_output::~option_output() {
  // committed_ is still false when the close or the rename in commit() fails, so the temporary
  // file is removed then too.
  if (committed_ || temp_path_.empty()) return;
  file_stream_->file().close();
  remove_file(temp_path_);
}

void option_output::check() const {
  if (!stream_->ok()) {
    fatal_usage(message::cant_write, path_.empty() ? standard_output_name : path_);
  }
}

void option_output::commit() {
  // Without a file stream the output is standard output: flushing first lets check() see a failure
  // of bytes still held back.
  if (!file_stream_) {
    stream_->flush();
    check();
    committed_ = true;
    return;
  }
  // Closed before the rename, so that a failure to write the last bytes does not replace the file
  // at path_.
  if (!file_stream_->close()) fatal_usage(message::cant_write, path_);
  if (!temp_path_.empty() && !rename_file(temp_path_, path_)) {
    fatal_usage(message::cant_write, path_);
  }
  committed_ = true;
}

}  // namespace logxfer
