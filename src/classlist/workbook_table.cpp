/*
 * Turns one sheet of an .xlsx workbook, a zip of XML parts, into the same row table the CSV reader
 * gives. The container unpacks a part into memory, and a small expat reader for that kind of part
 * collects what is needed from it. The workbook part names the sheets and their relation ids, the
 * relations part turns the chosen id into a part name, and the shared texts are loaded before the
 * cells, which refer to them by index. A problem on the way is thrown as a Failure and ends up as
 * the error message of the result.
 */
#include "classlist/workbook_table.h"

#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "classlist/zip_library.h"
#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {
namespace {

// Rows are numbered from 1, so 65536 is the last accepted; columns count from 0, so 1023 (AMJ) is.
// A row is widened to its last cell's column, so the column bound also limits how much memory a
// single far cell can claim.
constexpr int kMaxRows = 1 << 16;
constexpr int kMaxColumns = 1 << 10;
constexpr std::size_t kMaxSharedStrings = 1 << 18;

// Carries a message that is already translated; readWorkbookTable catches it and copies it into
// its result.
struct Failure {
  std::string message;
};

// The workbook's container, with each part read under the size bounds.
class Container {
 public:
  // The 0 passed with the buffer tells libzip not to free it, so the bytes must outlive this
  // object. A successful open hands the source over to the archive; after a failed one it is still
  // ours and has to be freed here.
  explicit Container(std::string_view bytes) : zip_(library()) {
    zip_error_t error;
    zip_.errorInit(&error);
    zip_source_t* source = zip_.sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) archive_ = zip_.openFromSource(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr && source != nullptr) zip_.sourceFree(source);
    zip_.errorFini(&error);
    if (archive_ == nullptr) throw Failure{tr("the file is not a readable Excel workbook (.xlsx)")};
  }
  // Discarding closes the archive without trying to write anything back.
  ~Container() { zip_.discard(archive_); }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The part's bytes; nullopt when the workbook has no such part.
  std::optional<std::string> part(const std::string& name) {
    const zip_int64_t index = zip_.nameLocate(archive_, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    zip_file_t* file = zip_.fopenIndex(archive_, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) throw Failure{tr("the workbook is damaged: a part cannot be unpacked")};
    std::string bytes;
    char buffer[65536];
    zip_int64_t got = 0;
    // The sizes the container tells are not trusted: the unpacked bytes are counted.
    while ((got = zip_.fread(file, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      // Counted over all parts read from this container, so several parts that each keep to their
      // own bound still cannot exceed the bound for the whole workbook.
      total_ += static_cast<std::size_t>(got);
      if (bytes.size() > kMaxWorkbookPartBytes || total_ > kMaxWorkbookBytes) {
        // No object owns the open part, so it is closed by hand before each throw.
        zip_.fclose(file);
        throw Failure{formatMessage(
            tr("the workbook unpacks to more than %zu bytes, more than any class list"),
            bytes.size() > kMaxWorkbookPartBytes ? kMaxWorkbookPartBytes : kMaxWorkbookBytes)};
      }
    }
    // zip_fread gives 0 at the end of the part and a negative count on an error, such as damaged
    // compressed data; both end the loop, so they are told apart here.
    const bool failed = got < 0;
    zip_.fclose(file);
    if (failed) throw Failure{tr("the workbook is damaged: a part cannot be unpacked")};
    return bytes;
  }

 private:
  // Runs while zip_ is being initialised. A reference cannot be null, so a missing library has to
  // be thrown before there is anything to bind.
  static const ZipLibrary& library() {
    std::string why;
    const ZipLibrary* zip = zipLibrary(why);
    if (zip == nullptr) {
      throw Failure{
          formatMessage(tr("cannot read Excel workbooks: libzip is missing (%s)"), why.c_str())};
    }
    return *zip;
  }

  const ZipLibrary& zip_;
  zip_t* archive_ = nullptr;
  std::size_t total_ = 0;
};

// An XML part read by expat, handing its elements and text to the reader. A document
// type declaration (entities) is refused.
class XmlReader {
 public:
  virtual ~XmlReader() = default;
  virtual void start(const char* name, const char** attributes) = 0;
  virtual void end(const char* name) = 0;
  virtual void text(const char* data, int length) = 0;

  // Expat calls back through plain functions, with this object as user data. Readers report a
  // problem through fail() instead of throwing a Failure, which would have to unwind through
  // expat's C code and would skip XML_ParserFree.
  void parse(const std::string& bytes) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) throw Failure{tr("out of memory")};
    XML_SetUserData(parser, this);
    XML_SetElementHandler(
        parser,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
          static_cast<XmlReader*>(self)->start(localName(name), attributes);
        },
        [](void* self, const XML_Char* name) {
          static_cast<XmlReader*>(self)->end(localName(name));
        });
    XML_SetCharacterDataHandler(parser, [](void* self, const XML_Char* data, int length) {
      static_cast<XmlReader*>(self)->text(data, length);
    });
    XML_SetStartDoctypeDeclHandler(parser, [](void* self, const XML_Char*, const XML_Char*,
                                              const XML_Char*, int) {
      static_cast<XmlReader*>(self)->fail(tr("the workbook is damaged: its XML cannot be read"));
    });
    // Set just for the length of the parse, so that fail() can stop it and never touches a freed
    // parser.
    parser_ = parser;
    const bool parsed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    parser_ = nullptr;
    XML_ParserFree(parser);
    // Looked at before the parse result: a stopped parse also counts as an error, and the general
    // message would hide the precise one.
    if (!failure_.empty()) throw Failure{failure_};
    if (!parsed) throw Failure{tr("the workbook is damaged: its XML cannot be read")};
  }

 protected:
  // Stops the parse with a message.
  void fail(const std::string& message) {
    // The first message is kept, because expat may still deliver a callback after the stop, such
    // as the end of an empty element.
    if (failure_.empty()) failure_ = message;
    if (parser_ != nullptr) XML_StopParser(parser_, XML_FALSE);
  }

  static const char* attribute(const char** attributes, const char* name) {
    // Expat passes names and values in turn, ended by a null, hence the step of 2. The values last
    // only as long as the callback, so a reader must copy what it keeps.
    for (int k = 0; attributes[k] != nullptr; k += 2) {
      if (std::strcmp(localName(attributes[k]), name) == 0) return attributes[k + 1];
    }
    return nullptr;
  }

 private:
  // The name without its namespace prefix ("x:row" is "row").
  static const char* localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
  }

  XML_Parser parser_ = nullptr;
  std::string failure_;
};

// xl/workbook.xml: the sheets' names and relation ids, in order.
class SheetList : public XmlReader {
 public:
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relation id
  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "sheet") != 0) return;
    const char* sheetName = attribute(attributes, "name");
    // The relation id carries a namespace prefix, as in r:id, which attribute() ignores; sheetId
    // is a different name and does not match.
    const char* id = attribute(attributes, "id");
    if (sheetName != nullptr && id != nullptr && sheets.size() < 4096)
      sheets.emplace_back(sheetName, id);
  }
  void end(const char*) override {}
  void text(const char*, int) override {}
};

// xl/_rels/workbook.xml.rels: a relation id's target part.
class Relations : public XmlReader {
 public:
  std::map<std::string, std::string> targets;
  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "Relationship") != 0) return;
    const char* id = attribute(attributes, "Id");
    const char* target = attribute(attributes, "Target");
    if (id != nullptr && target != nullptr && targets.size() < 4096) targets[id] = target;
  }
  void end(const char*) override {}
  void text(const char*, int) override {}
};

// xl/sharedStrings.xml: each <si>'s text, its runs joined; the phonetic guides (<rPh>)
// that Japanese Excel adds are no part of the text.
class SharedStrings : public XmlReader {
 public:
  std::vector<std::string> strings;
  void start(const char* name, const char**) override {
    if (std::strcmp(name, "si") == 0) {
      if (strings.size() >= kMaxSharedStrings) return fail(tr("the workbook holds too many texts"));
      // Added even if the item turns out to have no text, since cells refer to items by position:
      // with the texts A, empty and B, index 2 must still give B.
      strings.emplace_back();
      inItem_ = true;
    } else if (std::strcmp(name, "rPh") == 0) {
      ++phonetic_;
    } else if (std::strcmp(name, "t") == 0) {
      inText_ = true;
    }
  }
  void end(const char* name) override {
    if (std::strcmp(name, "si") == 0) inItem_ = false;
    if (std::strcmp(name, "rPh") == 0) --phonetic_;
    if (std::strcmp(name, "t") == 0) inText_ = false;
  }
  void text(const char* data, int length) override {
    // A phonetic guide has text elements of its own, so inText_ alone would let it in: the runs 山
    // and 田 with the guide ヤマダ must give 山田. Expat may also deliver one text in several pieces, so
    // they are appended.
    if (inItem_ && inText_ && phonetic_ == 0)
      strings.back().append(data, static_cast<std::size_t>(length));
  }

 private:
  bool inItem_ = false, inText_ = false;
  int phonetic_ = 0;
};

// "C12" as column 2 (from 0) and row 12; false when it is no cell reference.
bool parseReference(const char* reference, int& column, int& row) {
  // Letters are read in base 26 with A as 1 and Z as 26, and one is taken off at the end. AB12
  // gives 1, then 1 * 26 + 2 = 28, so column 27 and row 12. The bounds of three letters and seven
  // digits keep both numbers well inside an int.
  column = 0;
  row = 0;
  const char* p = reference;
  int letters = 0;
  for (; *p >= 'A' && *p <= 'Z'; ++p) {
    if (++letters > 3) return false;
    column = column * 26 + (*p - 'A' + 1);
  }
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (++digits > 7) return false;
    row = row * 10 + (*p - '0');
  }
  --column;
  return *p == '\0' && letters > 0 && digits > 0 && row > 0;
}

// A number as a cell shows it: a whole number without a fraction ("12", not "12.0").
std::string numberText(const std::string& value) {
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // Text that is not wholly a number is returned as it stands, and so is the empty value of a cell
  // that has no content.
  if (end == value.c_str() || *end != '\0') return value;
  if (number == static_cast<double>(static_cast<long long>(number)) && number > -1e15 &&
      number < 1e15) {
    return std::to_string(static_cast<long long>(number));
  }
  // Fifteen significant digits drop the noise of binary fractions: 0.30000000000000004 becomes
  // 0.3.
  return formatMessage("%.15g", number);
}

// A worksheet's cells, row by row.
class SheetCells : public XmlReader {
 public:
  // Keeps a reference, so the shared texts must be complete before the parse and must outlive this
  // reader.
  explicit SheetCells(const std::vector<std::string>& shared) : shared_(shared) {}
  CsvTable table;

  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "row") == 0) {
      const char* number = attribute(attributes, "r");
      // A row without a number follows the one before it. Numbers must rise, which refuses
      // repeated rows too, and a number atoi cannot read becomes 0 and is refused the same way.
      const int row = number != nullptr ? std::atoi(number) : row_ + 1;
      if (row <= row_ || row > kMaxRows) return fail(tr("the sheet's rows are out of order"));
      row_ = row;
      column_ = -1;
      // The sheet's own row number serves as the line, so it stays right for later rows when blank
      // ones are left out.
      table.rows.push_back({row_, {}});
    } else if (std::strcmp(name, "c") == 0) {
      if (table.rows.empty()) return fail(tr("the workbook is damaged: a cell outside a row"));
      const char* reference = attribute(attributes, "r");
      // The place of a cell without a reference: the column after the previous cell, in the
      // current row. A reference overwrites both, and C5 inside row 4 is refused.
      int column = column_ + 1, row = row_;
      if (reference != nullptr && (!parseReference(reference, column, row) || row != row_)) {
        return fail(tr("the workbook is damaged: a cell outside its row"));
      }
      if (column <= column_ || column >= kMaxColumns) {
        return fail(tr("the sheet's cells are out of order"));
      }
      column_ = column;
      const char* type = attribute(attributes, "t");
      // A cell that states no type is a number.
      type_ = type != nullptr ? type : "n";
      value_.clear();
      inCell_ = true;
    } else if (inCell_ && (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0)) {
      // A value sits in a v element, an inline string in t elements. A formula is in neither, so
      // its stored result is read and its own text is not.
      inValue_ = true;
    } else if (inCell_ && std::strcmp(name, "rPh") == 0) {
      ++phonetic_;
    }
  }
  void end(const char* name) override {
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) {
      inValue_ = false;
    } else if (std::strcmp(name, "rPh") == 0) {
      --phonetic_;
    } else if (std::strcmp(name, "c") == 0 && inCell_) {
      inCell_ = false;
      std::string cell;
      if (type_ == "s") {
        char* end = nullptr;
        const unsigned long index = std::strtoul(value_.c_str(), &end, 10);
        // The check for an empty value is needed because strtoul would give 0 for it, and the cell
        // would silently take the first shared text.
        if (value_.empty() || *end != '\0' || index >= shared_.size()) {
          return fail(tr("the workbook is damaged: a cell names a text it does not hold"));
        }
        cell = shared_[index];
      } else if (type_ == "n") {
        cell = numberText(value_);
      } else if (type_ == "inlineStr" || type_ == "str") {
        cell = value_;
      } else if (type_ == "b") {
        cell = value_ == "1" ? "TRUE" : "FALSE";
      }  // an error value ("e") is an empty cell
      std::vector<std::string>& fields = table.rows.back().fields;
      // Fills skipped columns with empty fields: cells in A and D alone give four fields, so a
      // column keeps its index in every row. As columns rise within a row, the resize never cuts
      // off an earlier cell.
      fields.resize(static_cast<std::size_t>(column_) + 1);
      fields[static_cast<std::size_t>(column_)] = std::move(cell);
    } else if (std::strcmp(name, "row") == 0 && !table.rows.empty()) {
      // Rows whose cells are all blank are left out, as the CSV reader does.
      bool blank = true;
      for (const std::string& field : table.rows.back().fields) {
        blank = blank && field.find_first_not_of(" \t\r\n") == std::string::npos;
      }
      // Also drops a row without any cell. row_ keeps its value, so the order check for the next
      // row is not affected.
      if (blank) table.rows.pop_back();
    }
  }
  void text(const char* data, int length) override {
    if (inValue_ && phonetic_ == 0) value_.append(data, static_cast<std::size_t>(length));
  }

 private:
  const std::vector<std::string>& shared_;
  // Start values just before the first row (1) and the first column (0), so that one more gives
  // the first of each.
  int row_ = 0, column_ = -1;
  bool inCell_ = false, inValue_ = false;
  int phonetic_ = 0;
  std::string type_, value_;
};

// A relation's target as a part name: "worksheets/sheet1.xml" under xl/, or "/xl/...".
std::string partName(const std::string& target) {
  // Part names in the zip have no leading slash, so an absolute target just loses its own.
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

bool looksLikeZip(std::string_view bytes) {
  // Checks the signature of a zip's first entry and no more; whether the zip is a workbook shows
  // when readWorkbookTable looks for its parts.
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

std::string cellName(int column, int row) {
  std::string letters;
  // Here the column counts from 1, unlike in parseReference. There is no zero digit, hence the c -
  // 1: 28 gives B and leaves 1, which gives A in front, so AB; 26 gives Z and leaves 0.
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

WorkbookTable readWorkbookTable(std::string_view bytes, const std::string& sheet) {
  WorkbookTable result;
  try {
    Container container(bytes);
    const std::optional<std::string> workbook = container.part("xl/workbook.xml");
    const std::optional<std::string> relations = container.part("xl/_rels/workbook.xml.rels");
    if (!workbook || !relations)
      throw Failure{tr("the file is not a readable Excel workbook (.xlsx)")};
    SheetList list;
    list.parse(*workbook);
    Relations targets;
    targets.parse(*relations);
    if (list.sheets.empty()) throw Failure{tr("the workbook has no sheet")};
    // Filled in before a sheet is chosen, so the names are there for the caller even when the
    // sheet asked for does not exist.
    for (const auto& entry : list.sheets) result.sheets.push_back(entry.first);
    const std::pair<std::string, std::string>* chosen = &list.sheets.front();
    if (!sheet.empty()) {
      chosen = nullptr;
      std::string names;
      for (const auto& entry : list.sheets) {
        // Pointing into the list is fine because it no longer changes after its parse. The loop
        // runs on after a match, as names collects the whole list for the message.
        if (entry.first == sheet) chosen = &entry;
        names += (names.empty() ? "" : ", ") + entry.first;
      }
      if (chosen == nullptr) {
        result.noSuchSheet = true;
        throw Failure{formatMessage(tr("the workbook has no sheet named '%s' (it has: %s)"),
                                    sheet.c_str(), names.c_str())};
      }
    }
    result.sheet = chosen->first;
    const auto target = targets.targets.find(chosen->second);
    const std::optional<std::string> cells =
        target != targets.targets.end() ? container.part(partName(target->second)) : std::nullopt;
    // Reached both when the relation id has no target and when the target names a part the
    // container lacks.
    if (!cells) throw Failure{tr("the workbook is damaged: a sheet is missing")};
    SharedStrings shared;
    // The part is optional, since a workbook may hold just numbers or inline strings. Without it
    // the list stays empty, and a cell that names a shared text is refused.
    if (const std::optional<std::string> strings = container.part("xl/sharedStrings.xml")) {
      shared.parse(*strings);
    }
    SheetCells reader(shared.strings);
    reader.parse(*cells);
    result.table = std::move(reader.table);
    // A sheet has no separator; the comma marks a table with columns, as opposed to the plain list
    // of kNoSeparator.
    result.table.separator = ',';
    // Set last, so it is true only when each step before it succeeded.
    result.read = true;
  } catch (const Failure& failure) {
    result.error = failure.message;
  }
  return result;
}

}  // namespace mixdesk
