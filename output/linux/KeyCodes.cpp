#include "output/linux/KeyCodes.h"

namespace {

// In the order of Key. On PC keyboards the main block's evdev codes are the numbers of the
// scan codes of set 1; letters' keysyms are the lowercase letters, digits' the digits
// (X11/keysymdef.h).
constexpr LinuxKey kLinuxKeys[kKeyCount] = {
    {105, 0xFF51}, {106, 0xFF53}, {103, 0xFF52}, {108, 0xFF54}, {75, 0xFFB4}, {77, 0xFFB6},
    {72, 0xFFB8},  {80, 0xFFB2},  {57, 0x0020},  {30, 'a'},     {48, 'b'},    {46, 'c'},
    {32, 'd'},     {18, 'e'},     {33, 'f'},     {34, 'g'},     {35, 'h'},    {23, 'i'},
    {36, 'j'},     {37, 'k'},     {38, 'l'},     {50, 'm'},     {49, 'n'},    {24, 'o'},
    {25, 'p'},     {16, 'q'},     {19, 'r'},     {31, 's'},     {20, 't'},    {22, 'u'},
    {47, 'v'},     {17, 'w'},     {45, 'x'},     {21, 'y'},     {44, 'z'},    {2, '1'},
    {3, '2'},      {4, '3'},      {5, '4'},      {6, '5'},      {7, '6'},     {8, '7'},
    {9, '8'},      {10, '9'},     {11, '0'},
};

}  // namespace

const LinuxKey& LinuxKeyOf(Key key) {
  return kLinuxKeys[Index(key)];
}
