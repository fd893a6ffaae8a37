// The program's user-visible texts, each exactly as it is shown. One table for the whole
// program; the core, the command-line tool and the windows all take their texts from here.
#pragma once

namespace str {

// Link: unit search at start-up.
inline constexpr const char* kCordConnectionError = "Cord Connection Error";
inline constexpr const char* kMdNotConnectedRetry =
    "MD deck is not connected correctly. \nConnect the cord then click Retry.\n"
    "To quit the application, click Cancel.";
inline constexpr const char* kMdConnectFailed = "Failed to connect to MD deck.";

// Link: errors shown after a request.
inline constexpr const char* kExecutionError = "Execution error";
inline constexpr const char* kCannotExecute = "Cannot execute.";
inline constexpr const char* kNoFunction = "No function";
inline constexpr const char* kCantDeleteRecordingStandby =
    "Can't delete the recorded track as MD deck is in recording\n standby mode.\n";
inline constexpr const char* kDragDropRegistered =
    "Cannot operate when a track is registered with disc icon drag & drop procedure.";
inline constexpr const char* kChangeFunctionToMd =
    "Cannot execute. Change function to MD and re-execute.";

// Link: a status from the MD deck naming a slot it cannot have.
inline constexpr const char* kIncorrectInformation =
    "Information from MD or CD deck is incorrect.\n\nSubsequent operations can't be "
    "guaranteed.\n\nRestart Tessaline.\n";
inline constexpr const char* kAppName = "Tessaline";

// Start-up: the port loop.
inline constexpr const char* kCableNotConnected = "KESTREL cable is not connected.";
inline constexpr const char* kCommPortError = "Communication port error";

// Decks: what a slot shows when it has no titles to show, and made-up titles.
inline constexpr const char* kUnloadedDisc = "-Unloaded Disc-";
inline constexpr const char* kNoDiscSlot = "-No Disc-";
inline constexpr const char* kDiscTitleFormat = "disc%d";
inline constexpr const char* kTrackTitleFormat = "track%d";

// CD deck.
inline constexpr const char* kCannotReadDiscInfo = "Cannot read disc information.";
inline constexpr const char* kDiscNotReady = "This disc is not ready for operation.";
inline constexpr const char* kNoDisc = "No disc";
inline constexpr const char* kDiscInfoNotRead = "Disc information not read yet";
inline constexpr const char* kNoTextOnCd = "No Text Information on CD";
inline constexpr const char* kNoTextOnPcCd = "No Text Information on PC-CD";

// MD deck.
inline constexpr const char* kNoTextOnMd = "No Text Information on MD";
inline constexpr const char* kCannotExecuteWhileDubbing = "Cannot execute while dubbing.";
inline constexpr const char* kCannotExecuteWhileRecording =
    "Cannot execute while in MD recording mode or MD recording pause mode.";
inline constexpr const char* kTextWriteError = "text write error";
inline constexpr const char* kTextFull =
    "The character capacity of the disk became full.\nCannot edit during recording.\nDo text "
    "editing after recording.";
inline constexpr const char* kNowReadingText = "Now reading TEXT information. \nPlease wait.";
inline constexpr const char* kNowWritingText = "Now writing TEXT information. \nPlease wait.";
inline constexpr const char* kNowChangingDiscs = "Now changing discs";
inline constexpr const char* kNoResponse = "No response from unit.";
inline constexpr const char* kCannotRegisterUnread = "Cannot register an unread disc. Click the disc icon.";
inline constexpr const char* kMaxProgramSteps = "Maximum program steps exceeded.";
inline constexpr const char* kCannotRegisterWhileDubbing = "Cannot register while dubbing.";
inline constexpr const char* kInsufficientSpace = "Insufficient free recording space";
inline constexpr const char* kTooManyTracks = "Number of tracks has exceeded 255.";
inline constexpr const char* kCannotConfirmDigital =
    "Cannot confirm digital input signal. Check cable connections.";
inline constexpr const char* kCannotRecordDisc = "Cannot record to this disc.";
inline constexpr const char* kDiscChangeError = "Error has occurred while changing discs.";
inline constexpr const char* kFullSizeInKana =
    "Full-size characters are included. Enter half-size characters.";
inline constexpr const char* kPoolFull = "Maximum character information size has exceeded (2000 characters)";
inline constexpr const char* kInputOptical1 = "Current input is optical digital 1.\n";
inline constexpr const char* kInputOptical2 = "Current input is optical digital 2. \n";
inline constexpr const char* kInputCoaxial = "Current input is coaxial. \n";
inline constexpr const char* kInputAnalog = "Current input is analog.\n";
// The window that says the deck ended a dubbing by itself.
inline constexpr const char* kStopRecordingCaption = "Stop Recording";
inline constexpr const char* kMdStoppedAutomatically = "MD stopped automatically";

// The PC's CD-ROM drive.
inline constexpr const char* kTrayIsOpen = "Tray is open.";
inline constexpr const char* kPcCdConnectionError = "CD-ROM Drive Connection Error";
inline constexpr const char* kPcCdCannotRead =
    "Can't read the device. Make sure the driver is correctly installed.";
inline constexpr const char* kPcCdInUse =
    "PC-CDROM device driver is in use by another application.\nQuit the application and click "
    "Retry. \nTo cancel, click Cancel.";
inline constexpr const char* kPcCdStillInUse =
    "Application using PC-CDROM is still running.\nQuit the application then click Retry. \nTo "
    "cancel, click Cancel.";

// The mixer check before recording from the PC's CD-ROM drive.
inline constexpr const char* kMixerCdMuted =
    "CD output of PC is muted.\nIf you continue, recording from PC-CDROM\nmay not be correct.";
inline constexpr const char* kMixerWaveMidiOn =
    "Wave or Midi is not muted.\nIf you continue, sounds other than PC-CDROM\nmay be recorded.";
inline constexpr const char* kMixerBoth =
    "CD is muted.\nWave or Midi is not muted.\nIf you continue, recording from PC-CDROM\nmay "
    "not be correct.";
// The same check when the PC plays its own audio files: they reach the deck through the PCM line.
inline constexpr const char* kMixerWaveMuted =
    "Wave output of PC is muted.\nIf you continue, recording from the PC's\naudio files may not be correct.";

// Label and CSV export.
inline constexpr const char* kCantFindLabelMaker = "Can't find Label Maker. Install Label Maker.";
inline constexpr const char* kCantFindSmartLabel = "Cannot find Smart Label Print. \nPlease install.";
inline constexpr const char* kCantStartLabelMaker = "Can't start Label Maker.";
inline constexpr const char* kSmartLabelMultiStart = "Can't perform multi-starts of Smart Label Print.";
inline constexpr const char* kCantStartSmartLabel = "Can't start Smart Label Print.";
inline constexpr const char* kCantSaveCsv = "Can't save CSV File.";
// The box for a title or work file that cannot be created: the file's path follows.
inline constexpr const char* kCantCreateLabelFile = "Can't create the label file.\n";
inline constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
inline constexpr const char* kCsvDefaultExt = "csv";
inline constexpr const char* kCsvDefaultName = "temp.csv";

// The windows.
inline constexpr const char* kAlreadyStarted = "Tessaline already started.";
inline constexpr const char* kSelectPortCaption = "Select a Serial port";
inline constexpr const char* kSerialPortLabel = "Serial Port";
inline constexpr const char* kModelInfoCaption = "Model Infomation";
inline constexpr const char* kVersionPrefix = "Ver.";
inline constexpr const char* kCdWindowTitle = "CD Windows";
inline constexpr const char* kMdWindowTitle = "MD Windows";
inline constexpr const char* kCdMdWindowTitle = "CD - MD Windows";
inline constexpr const char* kPcCdWindowTitle = "PCCDウインドウ";
inline constexpr const char* kPcCdMdWindowTitle = "PCCD - MDウインドウ";
inline constexpr const char* kFieldDisc = "Disc";
inline constexpr const char* kFieldTrack = "Track";
inline constexpr const char* kFieldTime = "Time";
inline constexpr const char* kNotReadyDisc = "** - ********";
inline constexpr const char* kPrevPage = "--- Previous ---";
inline constexpr const char* kNextPage = "----- Next -----";
inline constexpr const char* kMenuAbout = "Tessaline Ver. (&A)...";
inline constexpr const char* kMenuHelp = "Help";
inline constexpr const char* kMenuQuit = "Quit";
inline constexpr const char* kMenuLabelProgram = "Label Program...";
inline constexpr const char* kHelpFile = "tessaline.hlp";
// The question before a change that would stop the MD's recording or dubbing.
inline constexpr const char* kDubbingToMdCaption = "Dubbing to MD deck";
inline constexpr const char* kStopRecordingQuestion = "Stop recording?";
inline constexpr const char* kStopRegistrationQuestion = "Stop dubbing registration?";
// A dubbing ended by something the program did not ask for (%s: the source's name).
inline constexpr const char* kDubSourceSkipped = "Dubbing stopped: the %s skipped to track %d on its own panel.";
inline constexpr const char* kDubSourcePaused = "Dubbing stopped: the %s was paused on its own panel.";
inline constexpr const char* kDubSourceStopped = "Dubbing stopped: the %s was stopped before its track began.";
inline constexpr const char* kDubSourceOff = "Dubbing stopped: the %s was switched off.";
inline constexpr const char* kDubSourceDiscOut = "Dubbing stopped: the %s's disc was taken out.";
inline constexpr const char* kDubSourceSilent = "Dubbing stopped: the %s did not start track %d.";
inline constexpr const char* kDubSourceOverran = "Dubbing stopped: the %s did not end track %d.";
inline constexpr const char* kDubDeckMark = "Dubbing stopped: the MD deck started a new track on its own panel.";
inline constexpr const char* kDubDeckRecording = "Dubbing stopped: the MD deck started recording on its own panel.";
inline constexpr const char* kDubDeckPaused = "Dubbing stopped: the MD deck was paused on its own panel.";
inline constexpr const char* kDubDeckStopped = "Dubbing stopped: the MD deck stopped on its own.";
inline constexpr const char* kDubDeckInput = "Dubbing stopped: the MD deck's input was changed.";
inline constexpr const char* kDubDeckEjected = "Dubbing stopped: the MD's disc was ejected.";
inline constexpr const char* kDubDeckOff = "Dubbing stopped: the MD deck was switched off.";
inline constexpr const char* kDubDeckSilent = "Dubbing stopped: the MD deck did not start recording.";
inline constexpr const char* kDubDeckNoContents =
    "Dubbing stopped: the MD deck did not report its new contents; read the disc again.";
inline constexpr const char* kDubSourceCd = "CD";
inline constexpr const char* kDubSourcePc = "PC's drive";
// Title databases: a file that could not be read was kept aside and a new one started.
inline constexpr const char* kDbKeptAsideFormat =
    "The title database %s could not be read: %s.\nIt was kept as %s, and a new, empty title "
    "database was started.";
// The PC's audio files opened from the windows (Ctrl+O).
inline constexpr const char* kPcFilesCaption = "Open audio files as the PC disc";
inline constexpr const char* kPcFilesFilter =
    "Audio files, playlists and cue sheets (*.flac *.wav *.ogg *.oga *.mp3 *.m3u *.m3u8 *.cue);;All files (*)";
// The title import of the windows (Ctrl+I).
inline constexpr const char* kImportCaption = "Import titles from a file";
inline constexpr const char* kImportFilter = "Track lists, text files and cue sheets (*.csv *.txt *.cue);;All files (*)";
inline constexpr const char* kPcFilesCannotOpenFormat = "The audio files %s cannot be opened:\n%s";

// Control panel.
inline constexpr const char* kUpdateTextQuestion = "All input text information will be cleared. Continue processing?";
inline constexpr const char* kUpdateTextCaption = "Update text information.";
inline constexpr const char* kCantDeleteInStandby = "You can't delete recorded tracks in recording standby mode.\n";

// Disc titles typed in the disc views: what a refused write says besides the deck's own texts.
inline constexpr const char* kCannotExecuteInRecordingPause = "Cannot execute while in recording pause mode.";
inline constexpr const char* kMemoryControlError = "Memory control error";
inline constexpr const char* kCannotEditDisc = "Cannot edit this disc.";
inline constexpr const char* kSaveToCsvMenu = "Save to CSV FILE...";
inline constexpr const char* kTimeMenuTitle = "Time";

// The track list.
inline constexpr const char* kCharacterInputError = "Character information input error";
inline constexpr const char* kInputExceeds255 = "Maximum number of input characters has exceeded 255";
inline constexpr const char* kByTrackTitle = " by track title ";
inline constexpr const char* kCheckingMdToDub = "Now checking MD to be dubbed. Please wait.";
inline constexpr const char* kCannotExecuteWhilePlayingCd = "Cannot execute while playing a CD.";
inline constexpr const char* kCannotExecuteWhilePlayingMd = "Cannot execute while playing a MD.";
inline constexpr const char* kCdNotReady = "CD is not ready.";
inline constexpr const char* kNowReadingDiscInfo = "Now reading disc information. Please wait.";
// A drag whose source list changed (the deck renumbered its tracks) before the drop.
inline constexpr const char* kDragSourceChanged = "The track list changed during the drag. Drag the tracks again.";

// The MD editing dialogs.
inline constexpr const char* kTrackNotAvailable = "Selected track No. is not available.";
inline constexpr const char* kEraseSelectedTrack = "Erase selected track?";
inline constexpr const char* kEraseTrackInPlay = "Erase track in play?";
inline constexpr const char* kEraseDiscContents = "Erase disc contents?";
inline constexpr const char* kErasing = "Erasing....";
inline constexpr const char* kProgrammedTrackDeleted = "Programmed track will be deleted.";
inline constexpr const char* kMovingNo = "Moving No. ";
inline constexpr const char* kToNo = "to No. ";
inline constexpr const char* kCombiningNo = "Combining No. ";
inline constexpr const char* kAndNo = "and No. ";
inline constexpr const char* kIntoNo = "into No. ";
inline constexpr const char* kAdjustDivide = "Adjust DIVIDE position.";
inline constexpr const char* kAdjustPointA = "Adjust point A and press OK.";
inline constexpr const char* kProceedToPointB = "Proceed to Point B and press OK provisionally.";
inline constexpr const char* kAdjustPointB = "Adjust Point B and press OK.";
// The notice windows' captions.
inline constexpr const char* kInputConfirmCaption = "Input confirmation dialog box";
inline constexpr const char* kTextProcessCaption = "Now processing TEXT information";

}  // namespace str
