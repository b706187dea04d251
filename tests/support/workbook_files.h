// Excel workbooks made by hand for the tests of the workbook reader: a zip file of given
// parts (written with libzip), and the parts of a one-sheet workbook around given cells.
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "support/work_directory.h"

namespace mixdesk::testing {

using ZipParts = std::vector<std::pair<std::string, std::string>>;

// The bytes of a zip file holding the parts, deflated.
inline std::string zipOf(const ZipParts& parts) {
  const std::string path = "made.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return {};
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  zip_close(archive);
  std::string bytes = readBytes(path);
  std::remove(path.c_str());
  return bytes;
}

constexpr const char* kSheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of one sheet whose <sheetData> holds `rows`, with those shared strings.
inline ZipParts workbookParts(const std::string& rows, const std::string& sharedStrings,
                              const std::string& sheetName = "Sheet1") {
  const std::string ns = kSheetNamespace;
  return {
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns +
                              "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships\"><sheets><sheet name=\"" +
                              sheetName + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
       "package/2006/relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/"
       "sheet1.xml\" Type=\"x\"/></Relationships>"},
      {"xl/sharedStrings.xml",
       "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" + sharedStrings + "</sst>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns +
                                       "\"><sheetData>" + rows + "</sheetData></worksheet>"}};
}

}  // namespace mixdesk::testing
