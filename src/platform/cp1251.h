// cp1251.h: conversion between the game's Windows-1251 bytes and UTF-8 at the edges of the program.
#pragma once

#include <string>
#include <string_view>

std::string Cp1251ToUtf8(std::string_view text);
// Characters without a Windows-1251 byte become '?'.
std::string Utf8ToCp1251(std::string_view text);
// Upper-cases a-z, the Cyrillic letters 224-255 and code 184 as the fonts need.
unsigned char UpperCase1251(unsigned char c);
std::string UpperCase1251(std::string_view text);
