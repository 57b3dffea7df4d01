// Turns rows into page images, holding one page and one picture at a time.
#pragma once

#include <span>
#include <stdexcept>

#include "browser/print/page_layout.h"
#include "browser/print/print_row.h"

// what() is for the operator.
class PageNotWritten : public std::runtime_error {
 public:
  explicit PageNotWritten(const std::string& path) : runtime_error("Failure writing page " + path) {}
};

// Writes the page files, numbered from 1, and raises PageNotWritten at the first that fails. A row whose file cannot be
// read gets an empty cell.
void WritePages(std::span<const PrintRowInfo> rows, const PageLayout& layout);

std::string CaptionOf(const PrintRowInfo& row, imagekit::Size fullSize);
