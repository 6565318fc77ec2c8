// Constants of plane geometry. M_PI is not standard C++, and the Windows
// headers declare it only on request, so the library keeps its own.
#pragma once

constexpr double kPi = 3.14159265358979323846;
