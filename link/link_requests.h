// The typed requests through which the units are spoken to: each sends one command and waits
// for the unit's answer. The first argument (the port) is carried for symmetry with LinkSend;
// the open port is always used. Results: 0 (or a non-negative value) or a link error code.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_state.h"

// Title kinds as the decks name them: 9 the kana (single-byte) title, 0x11 the kanji title.
constexpr int kTitleKindKana = 9;
constexpr int kTitleKindKanji = 0x11;
constexpr int kTitleReadMax = 255;

int RequestLinkCheck(int port);
int RequestUnitStatus(int port, uint16_t address, UnitStatus* out);
int RequestDiscInfo(int port, uint16_t address, int slot, uint8_t* out6);
// out8 receives up to 8 data bytes; *count (when given) how many came.
int RequestDiscFlags(int port, uint16_t address, uint8_t* out8, int* count = nullptr);
int RequestTrackInfo(int port, uint16_t address, int slot, int track, uint8_t* out4);
int RequestDiscTitle(int port, uint16_t address, int slot, int kind, std::string& text);
int RequestTrackTitle(int port, uint16_t address, int slot, int track, int kind, std::string& text);
int WriteDiscTitle(int port, uint16_t address, int slot, int kind, const std::string& text, int wait);
int WriteTrackTitle(int port, uint16_t address, int slot, int track, int kind,
                    const std::string& text, int wait);
int WaitWriteAck(int port, uint16_t address);
int RequestRecordInfo(int port, uint16_t address, int n, uint8_t* out3);
int RequestTrackValue(int port, uint16_t address, int a, int b, uint16_t* out);
int MdEdit0601(int port, uint16_t address, int slot);
int MdEdit0604(int port, uint16_t address, int slot, int a);
int EditMove(int port, uint16_t address, int slot, int from, int to);
int EditDivide(int port, uint16_t address, int slot, int wait);
int MdEdit0608(int port, uint16_t address, int slot, int a);
int MdEdit060C(int port, uint16_t address, int slot, int alt, int a);
int MdEdit060B(int port, uint16_t address, int slot, int alt);
int MdEdit060D(int port, uint16_t address, int slot, int alt);
int MdEdit0606(int port, uint16_t address, int slot, int a, int b);
int EditCombine(int port, uint16_t address, int slot, int a, int b, int wait);
int SendPlayTrack(uint16_t address, int slot, int track, int play);
void SendPowerOff();
