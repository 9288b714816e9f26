#pragma once

namespace orbika {

inline constexpr char ProgramTitle[] = "Orbika Project -  v1.66"; // two blanks before the version
inline constexpr char ApplicationTitle[] = "O.R.B.I.k.a. Project"; // the title of the message boxes

} // namespace orbika
