// The demo library built into the simulator: a byte-for-byte copy of sim/demo_library.json
// (a test keeps the two the same).
#include "sim/sim_library.h"

// Returns a pointer to a string literal, which has static storage duration: the text stays valid
// for the whole run and the caller never frees it. Every call returns the same text, so the
// library it describes is the same on every start.
const char* DemoLibraryJson() {
    // The raw literal with the json delimiter ends only at )json", so the quotes and parentheses
    // inside need no escaping. The MD disc has a title with a half-width katakana reading and six
    // tracks, the last without a reading. The CD changer declares 5 slots with current set to 1
    // but lists discs only for slots 1 to 4. Times are minutes and seconds.
    return R"json({
  "comment": "Demo library of kestrel-sim: an MD deck with a titled disc and a 5-disc CD changer.",
  "md": {
    "disc": {
      "title": "夏の終わりのドライブ",
      "kana": "ﾅﾂﾉｵﾜﾘﾉ ﾄﾞﾗｲﾌﾞ",
      "capacity": "74:00",
      "tracks": [
        { "time": "4:38", "title": "海辺の街へ", "kana": "ｳﾐﾍﾞﾉ ﾏﾁﾍ" },
        { "time": "5:02", "title": "Sunset Boulevard", "kana": "Sunset Boulevard" },
        { "time": "3:47", "title": "風のささやき", "kana": "ｶｾﾞﾉ ｻｻﾔｷ" },
        { "time": "4:21", "title": "真夜中の高速道路", "kana": "ﾏﾖﾅｶﾉ ｺｳｿｸﾄﾞｳﾛ" },
        { "time": "6:10", "title": "想い出①", "kana": "ｵﾓｲﾃﾞ 1" },
        { "time": "3:55", "title": "帰り道" }
      ]
    }
  },
  "cd": {
    "slots": 5,
    "current": 1,
    "discs": [
      {
        "slot": 1,
        "title": "Harbour Lights",
        "tracks": [
          { "time": "4:05", "title": "Harbour Lights" },
          { "time": "3:32", "title": "Northern Pier" },
          { "time": "5:17", "title": "Low Tide Waltz" },
          { "time": "4:44", "title": "Lantern Street" },
          { "time": "6:02", "title": "The Long Way Home" }
        ]
      },
      {
        "slot": 2,
        "comment": "A disc without CD text: the program names its titles disc2, track1, ...",
        "tracks": [
          { "time": "3:12" }, { "time": "4:01" }, { "time": "2:58" }, { "time": "3:45" },
          { "time": "4:20" }, { "time": "3:09" }, { "time": "5:33" }, { "time": "2:47" },
          { "time": "3:58" }, { "time": "4:36" }
        ]
      },
      {
        "slot": 3,
        "title": "Café de la Gare",
        "tracks": [
          { "time": "2:41", "title": "Prélude" },
          { "time": "4:12", "title": "Mélodie d'automne" },
          { "time": "3:26", "title": "Ça ira" },
          { "time": "5:05", "title": "Rêverie" },
          { "time": "1:58", "title": "Fin" }
        ]
      },
      {
        "slot": 4,
        "title": "Blue Hour Sessions",
        "tracks": [
          { "time": "5:48", "title": "Midnight Train" },
          { "time": "4:27", "title": "Slow Dance Again" },
          { "time": "6:31", "title": "Blue Hour" },
          { "time": "3:54", "title": "Last Call at the Corner Bar" }
        ]
      }
    ]
  }
}
)json";
}
