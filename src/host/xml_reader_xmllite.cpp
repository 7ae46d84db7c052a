// SPDX-License-Identifier: MIT
// The XML parser on Windows: the system's XmlLite, loaded from xmllite.dll when the first ADX
// file is read, so that logxfer.exe imports nothing beyond what every Windows has. It reads the
// input through a small IStream over the byte_source; text comes in chunks, so that no text node
// is held whole.
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/xml_reader.h"

namespace logxfer {

namespace {

// The interface identifiers this file asks for, written out so that no import library is needed.
constexpr GUID iid_unknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_sequential_stream = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
constexpr GUID iid_stream = {0x0000000c, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID iid_xml_reader = {
    0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

bool same_guid(REFIID a, const GUID& b) { return std::memcmp(&a, &b, sizeof b) == 0; }

// The input as the IStream that XmlLite reads; it lives on the parser, not on the heap of COM.
class source_stream final : public IStream {
 public:
  explicit source_stream(byte_source& in) : in_(in) {}
  bool read_failed = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (same_guid(riid, iid_unknown) || same_guid(riid, iid_sequential_stream) ||
        same_guid(riid, iid_stream)) {
      *out = static_cast<IStream*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* got) override {
    const long n = in_.read(static_cast<char*>(buffer), size);
    if (n < 0) {
      read_failed = true;
      if (got != nullptr) *got = 0;
      return E_FAIL;
    }
    if (got != nullptr) *got = static_cast<ULONG>(n);
    return n == 0 ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  byte_source& in_;
};

// XmlLite's reasons in the words expat gives the same faults, so that both hosts say alike.
std::string reason_of(HRESULT hr) {
  switch (static_cast<unsigned long>(hr)) {
    case 0xC00CEE01ul:  // MX_E_INPUTEND
      return "no element found";
    case 0xC00CEE2Bul:  // WC_E_XMLCHARACTER
      return "not well-formed (invalid token)";
    case 0xC00CEE2Dul:  // WC_E_SYNTAX
      return "syntax error";
    case 0xC00CEE3Bul:  // WC_E_ELEMENTMATCH
      return "mismatched tag";
    case 0xC00CEE4Ful:  // WC_E_DTDPROHIBITED
      return "the file has a document type declaration, which is not read";
    default: {
      char reason[48];
      std::snprintf(reason, sizeof reason, "not well-formed XML (error 0x%08lX)",
                    static_cast<unsigned long>(hr));
      return reason;
    }
  }
}

using create_reader_function = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

void append_utf8(std::string& out, const WCHAR* text, UINT length) {
  if (length == 0) return;
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(bytes));
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data() + at, bytes, nullptr,
                      nullptr);
}

}  // namespace

struct xml_reader::parser {
  explicit parser(byte_source& in) : stream(in) {}
  source_stream stream;
  xml_handler* handler = nullptr;
  HMODULE library = nullptr;
  IXmlReader* reader = nullptr;
  bool paused = false;
  unsigned depth = 0;  // the elements open
  bool finished = false;
  std::string element;
  std::vector<std::string> attribute_texts;

  // The name of the element the reader stands on, into element.
  void read_element_name() {
    const WCHAR* name = nullptr;
    UINT length = 0;
    reader->GetLocalName(&name, &length);
    element.clear();
    append_utf8(element, name, length);
  }
  std::vector<xml_attribute> attributes;
  std::string text;
};

xml_reader::xml_reader(byte_source& in, xml_handler& handler)
    : parser_(std::make_unique<parser>(in)) {
  parser& p = *parser_;
  p.handler = &handler;
  p.library = LoadLibraryW(L"xmllite.dll");
  if (p.library == nullptr) return;
  const auto create = reinterpret_cast<create_reader_function>(
      reinterpret_cast<void*>(GetProcAddress(p.library, "CreateXmlReader")));
  if (create == nullptr ||
      FAILED(create(iid_xml_reader, reinterpret_cast<void**>(&p.reader), nullptr))) {
    p.reader = nullptr;
    return;
  }
  // No DTD: an ADX file has no use for one, and entities are the one way a small file becomes
  // a large text.
  p.reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  // XmlLite's own bound on nesting (256 by default) would stop the reader one element before
  // ours with an error code of its own; one more level lets the depth be told in our words.
  p.reader->SetProperty(XmlReaderProperty_MaxElementDepth, xml_most_depth + 1);
  if (FAILED(p.reader->SetInput(static_cast<IStream*>(&p.stream)))) {
    p.reader->Release();
    p.reader = nullptr;
  }
}

xml_reader::~xml_reader() {
  if (parser_->reader != nullptr) parser_->reader->Release();
  if (parser_->library != nullptr) FreeLibrary(parser_->library);
}

void xml_reader::pause() { parser_->paused = true; }

// XmlLite reads every text node all the same; the handler passes over those it does not want.
void xml_reader::want_text(bool) {}

xml_reader::result xml_reader::run() {
  parser& p = *parser_;
  if (p.reader == nullptr) {
    error_ = "this system has no XmlLite (xmllite.dll)";
    return result::failed;
  }
  if (p.finished) return result::ended;
  p.paused = false;
  for (;;) {
    XmlNodeType type;
    const HRESULT hr = p.reader->Read(&type);
    if (hr == S_FALSE) {
      p.finished = true;
      return result::ended;
    }
    if (hr != S_OK) {
      p.finished = true;
      UINT line = 0;
      p.reader->GetLineNumber(&line);
      line_ = line;
      read_failed_ = p.stream.read_failed;
      error_ = reason_of(hr);
      return result::failed;
    }
    switch (type) {
      case XmlNodeType_Element: {
        p.read_element_name();
        UINT length = 0;
        const bool empty = p.reader->IsEmptyElement() != FALSE;
        if (!empty && ++p.depth > xml_most_depth) {
          p.finished = true;
          UINT line = 0;
          p.reader->GetLineNumber(&line);
          line_ = line;
          error_ = xml_too_deep;
          return result::failed;
        }
        p.attribute_texts.clear();
        for (HRESULT a = p.reader->MoveToFirstAttribute();
             a == S_OK && p.attribute_texts.size() < 32; a = p.reader->MoveToNextAttribute()) {
          const WCHAR* text = nullptr;
          p.reader->GetLocalName(&text, &length);
          p.attribute_texts.emplace_back();
          append_utf8(p.attribute_texts.back(), text, length);
          p.reader->GetValue(&text, &length);
          p.attribute_texts.emplace_back();
          append_utf8(p.attribute_texts.back(), text, length);
        }
        p.reader->MoveToElement();
        p.attributes.clear();
        for (std::size_t i = 0; i + 1 < p.attribute_texts.size(); i += 2) {
          p.attributes.push_back({p.attribute_texts[i], p.attribute_texts[i + 1]});
        }
        p.handler->start_element(p.element, p.attributes.data(), p.attributes.size());
        if (empty) p.handler->end_element(p.element);
        break;
      }
      case XmlNodeType_EndElement: {
        --p.depth;
        p.read_element_name();
        p.handler->end_element(p.element);
        break;
      }
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace: {
        WCHAR chunk[2048];
        UINT got = 0;
        while (p.reader->ReadValueChunk(chunk, 2048, &got) == S_OK && got > 0) {
          p.text.clear();
          append_utf8(p.text, chunk, got);
          p.handler->text(p.text);
        }
        break;
      }
      default:
        break;
    }
    if (p.paused) return result::paused;
  }
}

}  // namespace logxfer

#endif
