// The .LOD header reader and writer. The first input byte chooses the way in:
// even, the rest is read as a header, and a header that reads is written and
// must read back equal; odd, the rest gives the field values, a header made
// of them is written, and unless the writer refused it with a message it
// must read back equal. Values are compared without the blanks around them,
// which the format does not keep.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "lodfile/FileHeader.h"

namespace {

using tavrel::CFileHeader;

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Text(const char* text) { return text == nullptr ? "(none)" : Trimmed(text); }

std::string BurnFile(const CFileHeader& h) {
  // The format's word for no burn file, in any case.
  const std::string burn = Text(h.GetBurnFile());
  return ::strcasecmp(burn.c_str(), "NONE") == 0 || burn.empty() ? "(none)" : burn;
}

void Compare(const CFileHeader& a, const CFileHeader& b) {
  using tavrel::fuzz::Check;
  Check(a.GetModelID() == b.GetModelID(), "model ID");
  Check(Text(a.GetNomenclature()) == Text(b.GetNomenclature()), "nomenclature");
  Check(BurnFile(a) == BurnFile(b), "burn file");
  Check(a.GetFileType() == b.GetFileType(), "file type");
  Check(Text(a.GetCreateDate()) == Text(b.GetCreateDate()), "creation date");
  Check(Text(a.GetCreateTime()) == Text(b.GetCreateTime()), "creation time");
  Check(Text(a.GetVersion()) == Text(b.GetVersion()), "version");
  Check(std::string(a.GetSerialNumber()) == b.GetSerialNumber(), "serial number");
  // Only a load image carries option descriptions.
  if (a.GetFileType() == tavrel::LOD_FILE)
    for (int n = 0; n < CFileHeader::kOptionCount; ++n)
      Check(Trimmed(a.GetOptionString(n)) == Trimmed(b.GetOptionString(n)),
            "option bit " + std::to_string(n));
}

// Writes the header and reads it back into `back`; false when the writer
// refused (it must then have said why).
bool WriteAndRead(const CFileHeader& header, CFileHeader& back, CFileHeader::ReadResult& result) {
  using namespace tavrel;
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&text, &length);
  if (out == nullptr) return false;
  const std::size_t shown = fuzz::ShownCodes().size();
  const bool written = header.WriteHeader(out);
  std::fclose(out);
  if (!written) {
    std::free(text);
    fuzz::Check(fuzz::ShownCodes().size() > shown, "a header refused without a message");
    return false;
  }
  std::FILE* in = ::fmemopen(text, length, "rb");
  result = back.Read(in);
  std::fclose(in);
  std::free(text);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  fuzz::InputPieces pieces(data, size);
  const std::uint8_t mode = pieces.Byte();
  CFileHeader header;
  bool readable = false;

  if (mode % 2 == 0) {
    std::string text(pieces.Rest());
    if (text.empty()) return 0;
    std::FILE* in = ::fmemopen(text.data(), text.size(), "rb");
    readable = header.Read(in) == CFileHeader::ReadResult::Valid;
    std::fclose(in);
    if (!readable) return 0;
  } else {
    header.SetModelID(pieces.Word32());
    header.SetFileType(static_cast<FileType>(pieces.Byte() % 4));
    const int major = pieces.Byte();
    header.SetVersion(major, pieces.Byte());
    header.SetNomenclature(pieces.Piece().c_str());
    const std::string burn = pieces.Piece();
    header.SetBurnFile(burn.empty() ? nullptr : burn.c_str());
    header.SetSerialNumber(pieces.Piece().c_str());
    const std::string date = pieces.Piece();
    const std::string time = pieces.Piece();
    header.SetDateTime(date.c_str(), time.c_str());
    for (int n = 0; n < CFileHeader::kOptionCount && !pieces.Rest().empty(); ++n) {
      const int bit = pieces.Byte() % CFileHeader::kOptionCount;
      header.SetOptionString(bit, pieces.Piece());
    }
    readable = header.IsValid();
  }

  CFileHeader back;
  CFileHeader::ReadResult result = CFileHeader::ReadResult::Invalid;
  if (!WriteAndRead(header, back, result)) return 0;
  if (readable) {
    fuzz::Check(result == CFileHeader::ReadResult::Valid, "a valid header written does not read back");
    Compare(header, back);
  } else {
    fuzz::Check(result != CFileHeader::ReadResult::Valid, "an invalid header written reads back valid");
  }
  return 0;
}
