// Record ids of the legacy workbook streams, shared by their writer and their reader. A record is
// its 16-bit id, the 16-bit size of its data, then the data (all little-endian). Where a record's
// id changed between versions, each form has its own constant, named after the first version
// that uses it.
#pragma once

#include <cstdint>

namespace office::excel::biff {

// The versions these streams come in, as the BOF record's version field spells them.
enum class TBiffVersion { V2, V3, V4, V5, V8 };

// Beginning of a stream: BIFF2 0x0009, BIFF3 0x0209, BIFF4 0x0409, BIFF5 and later 0x0809.
inline constexpr std::uint16_t Bof2 = 0x0009;
inline constexpr std::uint16_t Bof3 = 0x0209;
inline constexpr std::uint16_t Bof4 = 0x0409;
inline constexpr std::uint16_t Bof5 = 0x0809;
inline constexpr std::uint16_t Eof = 0x000A;

// The stream types of a BOF record.
inline constexpr std::uint16_t BofGlobals = 0x0005;
inline constexpr std::uint16_t BofWorksheet = 0x0010;
inline constexpr std::uint16_t BofChart = 0x0020;
inline constexpr std::uint16_t BofMacroSheet = 0x0040;
inline constexpr std::uint16_t BofWorkspace = 0x0100;

// Cells. BIFF2 cells carry three bytes of attributes where later versions carry an XF index.
inline constexpr std::uint16_t Blank2 = 0x0001;
inline constexpr std::uint16_t Integer2 = 0x0002;  // BIFF2 only: an unsigned 16-bit number
inline constexpr std::uint16_t Number2 = 0x0003;
inline constexpr std::uint16_t Label2 = 0x0004;
inline constexpr std::uint16_t BoolErr2 = 0x0005;
inline constexpr std::uint16_t Formula2 = 0x0006;
inline constexpr std::uint16_t String2 = 0x0007;
inline constexpr std::uint16_t Row2 = 0x0008;
inline constexpr std::uint16_t Ixfe2 = 0x0044;  // BIFF2: the XF index of the next cell past 62
inline constexpr std::uint16_t Blank = 0x0201;
inline constexpr std::uint16_t Number = 0x0203;
inline constexpr std::uint16_t Label = 0x0204;
inline constexpr std::uint16_t BoolErr = 0x0205;
inline constexpr std::uint16_t Formula3 = 0x0206;
inline constexpr std::uint16_t Formula4 = 0x0406;
inline constexpr std::uint16_t Formula = 0x0006;  // BIFF5 and later
inline constexpr std::uint16_t String = 0x0207;
inline constexpr std::uint16_t Row = 0x0208;
inline constexpr std::uint16_t Rk = 0x027E;
inline constexpr std::uint16_t MulRk = 0x00BD;
inline constexpr std::uint16_t MulBlank = 0x00BE;
inline constexpr std::uint16_t RString = 0x00D6;
inline constexpr std::uint16_t LabelSst = 0x00FD;
inline constexpr std::uint16_t Sst = 0x00FC;
inline constexpr std::uint16_t ExtSst = 0x00FF;
inline constexpr std::uint16_t Continue = 0x003C;
inline constexpr std::uint16_t Array = 0x0221;
inline constexpr std::uint16_t ShrFmla = 0x04BC;
inline constexpr std::uint16_t Dimension2 = 0x0000;
inline constexpr std::uint16_t Dimension = 0x0200;
inline constexpr std::uint16_t Index2 = 0x000B;
inline constexpr std::uint16_t Index = 0x020B;
inline constexpr std::uint16_t DbCell = 0x00D7;

// Workbook settings.
inline constexpr std::uint16_t CodePage = 0x0042;
inline constexpr std::uint16_t DateMode = 0x0022;
inline constexpr std::uint16_t Window1 = 0x003D;
inline constexpr std::uint16_t BoundSheet = 0x0085;
inline constexpr std::uint16_t FilePass = 0x002F;

// Formats. FONT is 0x0031 in BIFF2 and from BIFF5 on, 0x0231 in BIFF3 and BIFF4; BIFF2 keeps a
// font's colour in a FONTCOLOR record after it. FORMAT records are numbered by their order
// up to BIFF4 and carry their number from BIFF5 on.
inline constexpr std::uint16_t Font = 0x0031;
inline constexpr std::uint16_t Font3 = 0x0231;
inline constexpr std::uint16_t FontColor2 = 0x0045;
inline constexpr std::uint16_t Format2 = 0x001E;
inline constexpr std::uint16_t Format4 = 0x041E;
inline constexpr std::uint16_t BuiltInFormatCount2 = 0x001F;
inline constexpr std::uint16_t BuiltInFormatCount3 = 0x0056;
inline constexpr std::uint16_t Xf2 = 0x0043;
inline constexpr std::uint16_t Xf3 = 0x0243;
inline constexpr std::uint16_t Xf4 = 0x0443;
inline constexpr std::uint16_t Xf = 0x00E0;
inline constexpr std::uint16_t Style = 0x0293;
inline constexpr std::uint16_t Palette = 0x0092;

// Columns and rows.
inline constexpr std::uint16_t ColWidth2 = 0x0024;
inline constexpr std::uint16_t ColInfo = 0x007D;
inline constexpr std::uint16_t DefColWidth = 0x0055;
inline constexpr std::uint16_t DefaultRowHeight2 = 0x0025;
inline constexpr std::uint16_t DefaultRowHeight = 0x0225;

// Page setup.
inline constexpr std::uint16_t PrintHeaders = 0x002A;
inline constexpr std::uint16_t PrintGridlines = 0x002B;
inline constexpr std::uint16_t Header = 0x0014;
inline constexpr std::uint16_t Footer = 0x0015;
inline constexpr std::uint16_t LeftMargin = 0x0026;
inline constexpr std::uint16_t RightMargin = 0x0027;
inline constexpr std::uint16_t TopMargin = 0x0028;
inline constexpr std::uint16_t BottomMargin = 0x0029;
inline constexpr std::uint16_t Setup = 0x00A1;  // BIFF4 and later

// Protection.
inline constexpr std::uint16_t Protect = 0x0012;
inline constexpr std::uint16_t Password = 0x0013;
inline constexpr std::uint16_t WindowProtect = 0x0019;
inline constexpr std::uint16_t ObjectProtect = 0x0063;
inline constexpr std::uint16_t ScenarioProtect = 0x00DD;

// Sheet window.
inline constexpr std::uint16_t Window2_2 = 0x003E;
inline constexpr std::uint16_t Window2 = 0x023E;
inline constexpr std::uint16_t Pane = 0x0041;
inline constexpr std::uint16_t Selection = 0x001D;

// What the model cannot keep: names, drawings, charts, macros and other objects.
inline constexpr std::uint16_t Name = 0x0018;   // BIFF2, BIFF5 and later
inline constexpr std::uint16_t Name3 = 0x0218;  // BIFF3 and BIFF4
inline constexpr std::uint16_t ExternSheet = 0x0017;
inline constexpr std::uint16_t SupBook = 0x01AE;
inline constexpr std::uint16_t Obj = 0x005D;
inline constexpr std::uint16_t Note = 0x001C;
inline constexpr std::uint16_t TxO = 0x01B6;
inline constexpr std::uint16_t MsoDrawingGroup = 0x00EB;
inline constexpr std::uint16_t MsoDrawing = 0x00EC;
inline constexpr std::uint16_t MsoDrawingSelection = 0x00ED;
inline constexpr std::uint16_t ImData = 0x007F;
inline constexpr std::uint16_t DataValidations = 0x01B2;
inline constexpr std::uint16_t CondFmt = 0x01B0;
inline constexpr std::uint16_t HLink = 0x01B8;
inline constexpr std::uint16_t MergedCells = 0x00E5;
inline constexpr std::uint16_t ExternCount = 0x0016;  // BIFF5: how many EXTERNSHEET records follow
inline constexpr std::uint16_t SheetExt = 0x0862;     // BIFF8: the sheet's tab colour

// The tokens of the formulas of the built-in names the model keeps: areas and cells of a
// sheet, a list of them, a text or an error.
inline constexpr std::uint8_t TokenUnion = 0x10;
inline constexpr std::uint8_t TokenStr = 0x17;
inline constexpr std::uint8_t TokenErr = 0x1C;
inline constexpr std::uint8_t TokenMemFunc = 0x29;
inline constexpr std::uint8_t TokenRef3d = 0x3A;
inline constexpr std::uint8_t TokenArea3d = 0x3B;
inline constexpr std::uint8_t TokenRefErr3d = 0x3C;
inline constexpr std::uint8_t TokenAreaErr3d = 0x3D;
inline constexpr std::uint8_t ErrorRef = 0x17;

}  // namespace office::excel::biff
