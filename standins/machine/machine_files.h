// What the stand-in says about the files of a local folder.
#pragma once

#include <string>

// In the UNIX layout, with the summary line and the two dot entries.
std::string ListingOf(const std::string& folder);
// The answer to NLST FILEQUERY.
std::string FileQueryAnswerOf(const std::string& folder);
// The three digits that must follow the query's "#".
std::string CheckDigits(const std::string& queryBeforeMark, const std::string& address);
