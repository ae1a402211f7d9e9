// The library's registration as the host sees it: one GUID, the information record, and creation.
#include <gtest/gtest.h>

#include <cstring>

#include "PluginHost.h"
#include "platform/system_string.h"

namespace {

const GUID TrellicGuid = {0x5A3C9E21, 0x4B7D, 0x4F18, {0x9C, 0x62, 0xD0, 0xE4, 0xA7, 0xB3, 0x1F, 0x95}};

// Values next to the real last byte, 0x95, give GUIDs that a comparison stopping one byte short
// would accept.
GUID WithLastByte(unsigned char last) {
  GUID guid = TrellicGuid;
  guid.Data4[7] = last;
  return guid;
}

class Registration : public ::testing::Test {
protected:
  void SetUp() override {
    library = testing_support::LoadBuiltPlugin();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use library
    // without a check for null.
    ASSERT_NE(library, nullptr) << "the plug-in library of this build cannot be loaded";
  }
  std::unique_ptr<hostsim::PluginLibrary> library;
};

TEST_F(Registration, ListsExactlyThePluginGuid) {
  const auto ids = library->PluginIds();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(std::memcmp(&ids[0], &TrellicGuid, sizeof(GUID)), 0);
  EXPECT_EQ(hostsim::FormatGuid(ids[0]), L"{5A3C9E21-4B7D-4F18-9C62-D0E4A7B31F95}");
}

TEST_F(Registration, AnotherGuidLeavesEveryByteOfTheRecord) {
  for (const GUID& other : {WithLastByte(0x96), GUID{}}) {
    AK::Wwise::PluginInfo info;
    // The record is filled with a known byte first, so that a write of any other value shows
    // wherever it lands, padding included.
    std::memset(&info, 0x5A, sizeof(info));
    library->GetInfo(other, info);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    for (std::size_t i = 0; i < sizeof(info); ++i) {
      ASSERT_EQ(bytes[i], 0x5A) << "byte " << i;
    }
  }
}

TEST_F(Registration, PluginGuidWritesEveryListedFieldAndKeepsTheHostsOwn) {
  AK::Wwise::PluginInfo info;
  // The fill makes a field that the plug-in leaves unwritten read 0xEEEEEEEE, which matches no
  // expected value.
  std::memset(&info, 0xEE, sizeof(info));
  info.reserved60 = 0x60606060;
  info.reserved68 = 0x68686868;
  info.reserved72 = 0x72727272;
  library->GetInfo(TrellicGuid, info);

  ASSERT_NE(info.name, nullptr);
  EXPECT_EQ(SystemStringView(info.name), L"Trellic SCM");
  // The name is an allocated system string that the caller has to free.
  FreeSystemString(info.name);
  struct Field {
    std::size_t offset;
    std::uint32_t value;
  };
  // The values are read by byte offset, so the test pins the record's memory layout and not just
  // its member names. Offsets 60, 68 and 72 must still hold the values set above.
  const Field fields[] = {{8, 1},   {16, 3},          {20, 1},          {24, 5},         {28, 4},  {32, 0},
                          {36, 6},  {40, 8},          {44, 7},          {48, 2},         {52, 11}, {56, 10},
                          {64, 12}, {60, 0x60606060}, {68, 0x68686868}, {72, 0x72727272}};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  for (const auto& field : fields) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + field.offset, sizeof(value));
    EXPECT_EQ(value, field.value) << "offset " << field.offset;
  }
  EXPECT_EQ(bytes[12], 1) << "configuration dialog flag";
  EXPECT_EQ(bytes[76], 1) << "status icons flag";
}

TEST_F(Registration, CreatesOnlyForThePluginGuid) {
  const GUID lastByteDiffers = WithLastByte(0x94);
  EXPECT_EQ(library->Create(lastByteDiffers), nullptr);

  AK::Wwise::ISourceControl* first = library->Create(TrellicGuid);
  AK::Wwise::ISourceControl* second = library->Create(TrellicGuid);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Each Create gives a separate object, and each is released through its own Destroy.
  first->Destroy();
  second->Destroy();
}

} // namespace
