// Walking 8-bit texts in the double-byte code pages of Japanese (row 3), Chinese (row 9)
// and Korean (row 17): a lead byte starts a two-byte character whose second byte is never
// taken for a character of its own. In other languages every byte is one character.
// Forms without a row use the system language row.
#pragma once
#include "CmTypes.h"
#include "FString.h"

bool IsMultiByteLanguage(int32 row);
bool IsLeadByte(int32 row, uint8 byte);
int32 MultiByteLength(int32 row, const char* text);
bool MultiByteMid(int32 row, const char* text, int32 first, int32 count, FTypes::String& out);
bool MultiByteCharAt(int32 row, const char* text, int32 index, char out[3]);
bool MultiByteCharIs(int32 row, const char* text, int32 index, char byte);
bool MultiByteSetChar(int32 row, char* text, int32 index, char byte);
bool MultiByteReplaceChar(int32 row, char* text, char from, char to);
const char* MultiByteFindChar(int32 row, const char* text, char byte);
const char* MultiByteFindLastChar(int32 row, const char* text, char byte);
int32 MultiByteCountChar(int32 row, const char* text, char byte);

int32 MultiByteLengthInLanguage(const char* text);
bool MultiByteSubstring(const char* text, int32 first, int32 count, FTypes::String& out);
bool MultiByteCharAtInLanguage(const char* text, int32 index, char out[3]);
bool MultiByteCharIsInLanguage(const char* text, int32 index, char byte);
bool MultiByteSetCharInLanguage(char* text, int32 index, char byte);
bool MultiByteReplaceCharInLanguage(char* text, char from, char to);
const char* MultiByteFindCharInLanguage(const char* text, char byte);
const char* MultiByteFindLastCharInLanguage(const char* text, char byte);
int32 MultiByteCountCharInLanguage(const char* text, char byte);
