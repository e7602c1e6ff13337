// Where the desktop tests find the program and the assets (set by the build).
#pragma once

namespace desktop_test {
inline constexpr const char* kNoughtsProgram = NOUGHTS_PROGRAM;
inline constexpr const char* kResourceDir = NOUGHTS_RESOURCE_DIR;
inline constexpr const char* kTestDir = NOUGHTS_DESKTOP_TEST_DIR;  // this folder, with its scripts
#ifdef MIX_RECORD
inline constexpr const char* kMixRecord = MIX_RECORD;
#endif
#ifdef WINDOW_SESSION
inline constexpr const char* kWindowSession = WINDOW_SESSION;
inline constexpr const char* kWindowCheck = WINDOW_CHECK;
inline constexpr const char* kNoticeCheck = NOTICE_CHECK;
#endif
}  // namespace desktop_test
