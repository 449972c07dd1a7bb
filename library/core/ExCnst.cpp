// The English texts of the library and the id table over them. The table holds the
// variables' addresses, so it is complete before any text is made and sees every later
// assignment.
#include "library/core/ExCnst.h"

#include <array>

namespace tabulon {

std::string strPropertyError = "Property %s is not specified.";
std::string strIsNotDBGrid = "Assigned DBGrid (%s) is not a supported type";
std::string strExportFinished = "The %s file was successfully generated with exported data.";
std::string strExportError = "Error of data export.";
std::string strExportOk = "Data export was successfully completed.";
std::string strFileCreateError = "Could not create the %s file.";
std::string strHTMLTitle = "Data exported by Tabulon generator";
std::string strFilePrompt = "File %s already exists. Do you want to replace it?";
std::string strExporting = "Exporting...";
std::string strLoadError = "Can't create a process dialog";
std::string strSetupDlgCaption = "Data Export Setup";
std::string strBtnOk = "&OK";
std::string strBtnCancel = "&Cancel";
std::string strBtnBack = "< &Back";
std::string strBtnNext = "&Next >";
std::string strExecute = "&Execute";
std::string strExportCanceled = "Data export was canceled by user.";
std::string strTbnWizardCaption = "Export Wizard";
std::string strStepDisplay = "Step %d of %d";
std::string strWizardAbort =
    "Wizard is incomplete. If you quit the Wizard now, the new export will not be created. Abort wizard?";
std::string strLblStep1 =
    "This wizard allows you to specify details of how to export your data. Which export format would you like?";
std::string strLblStep2 = "Specify custom options for data exporting";
std::string strLblStep3 = "Select the appropriate delimiter to separate your fields.";
std::string strLblStep5 = "You can define custom properties for the exported columns.";
std::string strLblStep6 = "You can add a custom header and/or footer.";
std::string strLblStep8 = "That's all of the information the wizard needs to export your data.";
std::string strHeader = "Header";
std::string strFooter = "Footer";
std::string strTableType = " Table type ";
std::string strFormat1 = "Paradox file (*.db)";
std::string strFormat2 = "DBase file (*.dbf)";
std::string strFormat3 = "Text file (*.txt)";
std::string strFormat4 = "HTML file (*.htm)";
std::string strFormat5 = "Excel spreadsheet (*.xls)";
std::string strFormat6 = "Excel file (*.xls)";
std::string strFormat7 = "Word file (*.doc)";
std::string strFormat8 = "SYLK (Symbolic Link) (*.slk)";
std::string strFormat9 = "DIF (Data Interchange Format) (*.dif)";
std::string strFormatA = "Lotus 1-2-3 file (*.wk1)";
std::string strFormatB = "QuattroPro file (*.wq1)";
std::string strFormatC = "SQL script file (*.sql)";
std::string strFormatD = "XML file (*.xml)";
std::string strFormatE = "MS Access database (*.mdb)";
std::string strFormatF = "MS Windows clipboard";
std::string strFormatG = "Rich Text format (*.rtf)";
std::string strFormatH = "SPSS format (*.sav)";
std::string strFormatI = "Adobe Acrobat Document (*.pdf)";
std::string strFormatJ = "LDAP DataInterchangeFormat (*.ldif)";
std::string strFileOrigin = "File Origin:";
std::string strSelectedOnly = "Selected records only";
std::string strAddCaption = "Include column titles";
std::string strAddTitle = "Put field titles on the first row";
std::string strBlankIfZero = "Blank if zero";
std::string strActionAfterExport = "Action after exporting";
std::string strAENone = "None";
std::string strAEOpenView = "open for file view";
std::string strAEEMail = "e-mail with file attachment";
std::string strSeparatorType = " Field delimiter ";
std::string strDelimiter1 = "Tab";
std::string strDelimiter2 = "Semicolon";
std::string strDelimiter3 = "Comma";
std::string strDelimiter4 = "Space";
std::string strDelimiter5 = "Other symbol:";
std::string strFixed = "Fixed column length";
std::string strText1 = "&Delimited - Characters such as commas or tabs separate each field";
std::string strText2 = "Fixed &Width - Fields are aligned in columns with spaces between each field";
std::string strFileName = "Export to a File:";
std::string strSaveDlgTitle = "Export to";
std::string strAllFiles = "All files (*.*)|*.*";
std::string strTableName = "Table name:";
std::string SgbTitle = " Title ";
std::string SgbData = " Data ";
std::string STitleCaption = "Caption:";
std::string STitleAlignment = "Alignment:";
std::string STitleColor = "Background:";
std::string STitleFont = "Font:";
std::string SWidth = "Width:";
std::string SWidthFix = "characters";
std::string SAlignLeft = "left";
std::string SAlignRight = "right";
std::string SAlignCenter = "center";
std::string strESpecs = "Specifications...";
std::string strERecordSeparator = "Record separator:";
std::string strETextQualifier = "Text qualifier:";
std::string strENone = "none";
std::string strERowsPerFile = "Records per each file";
std::string strLblStep7 = "You can select desired layout of exported data";
std::string strLayout = " Layout ";
std::string strColumnar = "columnar";
std::string strReversedColumnar = "reversed columnar";
std::string strTabularForm = "tabular form";
std::string strColorStyle = "Color Style:";
std::string strSelectAll = "Select &All";
std::string strUnSelectAll = "&Unselect All";
std::string strRevertSelection = "&Revert selection";
std::string strAddBlankRow = "add a blank row after field names";
std::string strPreviewLayout = "Preview";
std::string strDateNumFormat = " Dates, Times and Numbers ";
std::string strDateOrder = "Date &Order:";
std::string strMDY = "MDY";
std::string strDMY = "DMY";
std::string strYMD = "YMD";
std::string strYDM = "YDM";
std::string strDYM = "DYM";
std::string strMYD = "MYD";
std::string strDateDelimiter = "Date De&limiter:";
std::string strTimeDelimiter = "Time Deli&miter:";
std::string strFourDigitYears = "Four Digit &Years";
std::string strLeadingZerosInDate = "Leading &Zeros in Dates";
std::string strDecimalSymbol = "Decimal Sym&bol:";
std::string strThousandSymbol = "&Thousand Separator:";
std::string strCurrencyString = "&Currency Symbol:";
std::string strLogicalValues = "Logical values:";
std::string strLblStep4 = "You can define any custom data formats.";
std::string strMergeFile = "Merge existing file";
std::string strStepHeader1 = "File Format";
std::string strStepHeader2 = "Data Origin";
std::string strStepHeader3 = "Text Settings";
std::string strStepHeader4 = "Data Formats";
std::string strStepHeader5 = "Columns";
std::string strStepHeader6 = "Header and Footer";
std::string strStepHeader7 = "Layout";
std::string strStepHeader8 = "File Name";
std::string strExportColorsFonts = "export data and colors/fonts";
std::string strExportDataOnly = "export data only";
std::string strExportOriginalValueTypes = "export the original value types";
// Added to the error of a failed run whose target stood before it and is left untouched.
std::string strOldFileKept = "The file %s was not replaced; it is as it was before the export.";
std::string strOldTableKept = "The table %s was not replaced; it is as it was before the export.";

std::string strExportStart = "Do you want to start the export process?";
std::string strFileOverwrite = "%s file exists. To overwrite this file?";
std::string strESpecCaption = "Export specification";
std::string strESpecPrompt = "List of available specifications:";
std::string strELoad = "Load";
std::string strESave = "Save";
std::string strEDelete = "Delete";
std::string strEClose = "Close";
std::string strEDeleteSpecPrompt = "Delete import specification %s?";
std::string strTrue = "True";
std::string strFalse = "False";
std::string strField = "Field";
std::string strTextFieldName = "Text";
std::string strESpecLineBreak = "Cannot save the specification: %s holds a line break.";
std::string strSheetRowsExceeded = "%d records from row %d do not fit in sheet '%s', which has %d rows";
std::string strSheetRowPastEnd = "Record %d does not fit in sheet '%s', which has %d rows";
std::string strCellTextTooLong =
    "Record %d, column %s: the text has %d characters, more than the %d a cell of a workbook holds";

namespace {

// Index = language id; 48 and 49 have no text.
constexpr std::array<std::string*, LanguageIdCount> LanguageTable = {
    &strPropertyError,
    &strIsNotDBGrid,
    &strExportFinished,
    &strExportError,
    &strExportOk,
    &strFileCreateError,
    &strHTMLTitle,
    &strFilePrompt,
    &strExporting,
    &strLoadError,
    &strSetupDlgCaption,
    &strBtnOk,
    &strBtnCancel,
    &strBtnBack,
    &strBtnNext,
    &strExecute,
    &strExportCanceled,
    &strTbnWizardCaption,
    &strStepDisplay,
    &strWizardAbort,
    &strLblStep1,
    &strLblStep2,
    &strLblStep3,
    &strLblStep5,
    &strLblStep6,
    &strLblStep8,
    &strHeader,
    &strFooter,
    &strTableType,
    &strFormat1,
    &strFormat2,
    &strFormat3,
    &strFormat4,
    &strFormat5,
    &strFormat6,
    &strFormat7,
    &strFormat8,
    &strFormat9,
    &strFormatA,
    &strFormatB,
    &strFormatC,
    &strFormatD,
    &strFormatE,
    &strFormatF,
    &strFormatG,
    &strFormatH,
    &strFormatI,
    &strFormatJ,
    nullptr,
    nullptr,
    &strFileOrigin,
    &strSelectedOnly,
    &strAddCaption,
    &strAddTitle,
    &strBlankIfZero,
    &strActionAfterExport,
    &strAENone,
    &strAEOpenView,
    &strAEEMail,
    &strSeparatorType,
    &strDelimiter1,
    &strDelimiter2,
    &strDelimiter3,
    &strDelimiter4,
    &strDelimiter5,
    &strFixed,
    &strText1,
    &strText2,
    &strFileName,
    &strSaveDlgTitle,
    &strAllFiles,
    &strTableName,
    &SgbTitle,
    &SgbData,
    &STitleCaption,
    &STitleAlignment,
    &STitleColor,
    &STitleFont,
    &SWidth,
    &SWidthFix,
    &SAlignLeft,
    &SAlignRight,
    &SAlignCenter,
    &strESpecs,
    &strERecordSeparator,
    &strETextQualifier,
    &strENone,
    &strERowsPerFile,
    &strLblStep7,
    &strLayout,
    &strColumnar,
    &strReversedColumnar,
    &strTabularForm,
    &strColorStyle,
    &strSelectAll,
    &strUnSelectAll,
    &strRevertSelection,
    &strAddBlankRow,
    &strPreviewLayout,
    &strDateNumFormat,
    &strDateOrder,
    &strMDY,
    &strDMY,
    &strYMD,
    &strYDM,
    &strDYM,
    &strMYD,
    &strDateDelimiter,
    &strTimeDelimiter,
    &strFourDigitYears,
    &strLeadingZerosInDate,
    &strDecimalSymbol,
    &strThousandSymbol,
    &strCurrencyString,
    &strLogicalValues,
    &strLblStep4,
    &strMergeFile,
    &strStepHeader1,
    &strStepHeader2,
    &strStepHeader3,
    &strStepHeader4,
    &strStepHeader5,
    &strStepHeader6,
    &strStepHeader7,
    &strStepHeader8,
    &strExportColorsFonts,
    &strExportDataOnly,
    &strExportOriginalValueTypes,
    &strOldFileKept,
    &strOldTableKept,
};

}  // namespace

std::string* LanguageVariable(int id) {
    if (id < 0 || id >= LanguageIdCount) return nullptr;
    return LanguageTable[static_cast<std::size_t>(id)];
}

}  // namespace tabulon
