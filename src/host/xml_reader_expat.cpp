// SPDX-License-Identifier: MIT
// The XML parser on POSIX: expat, fed the input in blocks and suspended where the handler asks.
#ifndef _WIN32

#include <expat.h>

#include <array>

#include "host/xml_reader.h"

namespace logxfer {

namespace {
constexpr int block_size = 1 << 16;
constexpr std::size_t most_attributes = 16;
// The most that expat may hold of one unfinished token (a tag, an attribute): text is handed on
// as it comes, so only a hostile file's endless tag comes near it.
constexpr XML_Index most_pending = 1 << 20;
}  // namespace

struct xml_reader::parser {
  XML_Parser expat = nullptr;
  byte_source* in = nullptr;
  xml_handler* handler = nullptr;
  bool suspended = false;
  bool finished = false;
  bool entity_declared = false;
  bool too_deep = false;
  unsigned depth = 0;
  XML_Index fed = 0;

  static parser& of(void* data) { return *static_cast<parser*>(data); }

  // The attributes of the element being handed over, kept here so that no element pays for
  // making the list afresh.
  std::array<xml_attribute, most_attributes> attributes;

  static void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    parser& p = of(data);
    if (++p.depth > xml_most_depth) {
      p.too_deep = true;
      XML_StopParser(p.expat, XML_FALSE);
      return;
    }
    std::size_t count = 0;
    for (; attributes[0] != nullptr && count < p.attributes.size(); attributes += 2) {
      p.attributes[count++] = {attributes[0], attributes[1]};
    }
    p.handler->start_element(name, p.attributes.data(), count);
  }
  static void on_end(void* data, const XML_Char* name) {
    parser& p = of(data);
    --p.depth;
    p.handler->end_element(name);
  }
  static void on_text(void* data, const XML_Char* text, int length) {
    of(data).handler->text({text, static_cast<std::size_t>(length)});
  }
  // Entities are refused outright: an ADX file has no use for them, and their expansion is the
  // one way a small file becomes a large text.
  static void on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
    parser& p = of(data);
    p.entity_declared = true;
    XML_StopParser(p.expat, XML_FALSE);
  }
};

xml_reader::xml_reader(byte_source& in, xml_handler& handler)
    : parser_(std::make_unique<parser>()) {
  parser& p = *parser_;
  p.in = &in;
  p.handler = &handler;
  p.expat = XML_ParserCreate(nullptr);
  if (p.expat == nullptr) return;
  XML_SetUserData(p.expat, &p);
  XML_SetElementHandler(p.expat, parser::on_start, parser::on_end);
  XML_SetCharacterDataHandler(p.expat, parser::on_text);
  XML_SetEntityDeclHandler(p.expat, parser::on_entity);
}

xml_reader::~xml_reader() {
  if (parser_->expat != nullptr) XML_ParserFree(parser_->expat);
}

void xml_reader::pause() {
  parser_->suspended = true;
  XML_StopParser(parser_->expat, XML_TRUE);
}

// Without a handler for texts, expat still reads them but makes no call for them.
void xml_reader::want_text(bool wanted) {
  if (parser_->expat != nullptr) {
    XML_SetCharacterDataHandler(parser_->expat, wanted ? parser::on_text : nullptr);
  }
}

xml_reader::result xml_reader::run() {
  parser& p = *parser_;
  if (p.expat == nullptr) {
    error_ = "out of memory";
    return result::failed;
  }
  if (p.finished && !p.suspended) return result::ended;
  for (;;) {
    XML_Status status;
    if (p.suspended) {
      p.suspended = false;
      status = XML_ResumeParser(p.expat);
    } else {
      void* block = XML_GetBuffer(p.expat, block_size);
      if (block == nullptr) {
        error_ = "out of memory";
        return result::failed;
      }
      const long got = p.in->read(static_cast<char*>(block), block_size);
      if (got < 0) {
        read_failed_ = true;
        return result::failed;
      }
      p.finished = got == 0;
      p.fed += got;
      status = XML_ParseBuffer(p.expat, static_cast<int>(got), p.finished ? XML_TRUE : XML_FALSE);
    }
    if (status == XML_STATUS_SUSPENDED) return result::paused;
    if (status == XML_STATUS_OK && p.fed - XML_GetCurrentByteIndex(p.expat) > most_pending) {
      line_ = XML_GetCurrentLineNumber(p.expat);
      error_ = "a tag longer than 1 MiB";
      p.finished = true;
      return result::failed;
    }
    if (status == XML_STATUS_ERROR) {
      line_ = XML_GetCurrentLineNumber(p.expat);
      error_ = p.entity_declared ? "the file declares entities, which are not read"
               : p.too_deep      ? xml_too_deep
                                 : XML_ErrorString(XML_GetErrorCode(p.expat));
      p.finished = true;
      return result::failed;
    }
    XML_ParsingStatus parsing;
    XML_GetParsingStatus(p.expat, &parsing);
    if (parsing.parsing == XML_FINISHED || p.finished) {
      p.finished = true;
      return result::ended;
    }
  }
}

}  // namespace logxfer

#endif
