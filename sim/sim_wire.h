// The unit side of the frame format: what a unit on the bus makes of the bytes the PC sends,
// and how it puts its own numbers on the wire so that the program's decoder turns them back.
// The command and reply tables themselves are the link's (link/link_codec.h); only the number
// conversions seen from the far end live here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The simulator keeps time in ticks of 1/48000 s: a byte at 9600 baud (start bit, 8 data bits,
// stop bit) is then exactly 50 ticks and a millisecond 48 ticks, so line timing never drifts.
constexpr uint64_t kTicksPerMs = 48;
constexpr uint64_t kTicksPerByte = 50;
constexpr uint64_t kTicksPerSecond = 48000;
constexpr uint64_t kNever = UINT64_MAX;

// Every frame a unit or the interface sends starts with this byte.
constexpr uint8_t kReplyStart = 0x90;

// The data numbers of a request as the unit reads them: the send conversions of the CD family
// undone (slot and track numbers back to plain numbers). Slot bytes that reach an upper-half
// unit (17-19) are plain already and stay as they came (1 to 100 for slots 201 to 300).
std::vector<int> DecodeRequestData(int unit, uint16_t command, const uint8_t* data, size_t n);

// The wire bytes of a frame from `unit` (1-3, 17-19, 5, 6) carrying catCode: start byte,
// length, class 0x07, the unit's sending bus address, the family's wire byte for catCode, the
// data numbers with the encodings the program's decoder undoes, terminator. Data numbers are
// what the program reads after decoding (for upper-half units a slot is given as slot - 200,
// as the program adds 200 itself). Empty when the family has no wire byte for catCode.
std::string BuildUnitFrame(int unit, uint16_t catCode, const std::vector<int>& data);

// MD minutes and seconds: two decimal digits, the tens digit running on past 9 for 100 to
// 159 minutes (the program reads the tens nibble without checking it); 0xFF for 255.
uint8_t EncodeMdBcd(int n);
