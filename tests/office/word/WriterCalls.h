// The automation calls an export writer makes on the word processor, in its order: start and
// quiet the application, add or open a document, set the page, write header lines as
// paragraphs, make one table and fill it row by row, then protect, save and quit. The tests
// drive the server only through these late-bound calls.
#pragma once

#include <string>

#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"

namespace wordtest {

using platform::Named;
using platform::OleVariant;

inline OleVariant StartWord() {
    OleVariant app = platform::CreateOleObject("Word.Application");
    app.Put("Visible", false);
    app.Put("ScreenUpdating", false);
    app.Get("Options").Put("CheckSpellingAsYouType", false);
    app.Get("Options").Put("CheckGrammarAsYouType", false);
    return app;
}

// A new document, or the file `openName` when given.
inline OleVariant StartDocument(const OleVariant& app, const std::string& openName = "") {
    if (openName.empty())
        app.Get("Documents").Call("Add");
    else
        app.Get("Documents").Call("Open", {openName});
    return app.Get("ActiveDocument");
}

// A paragraph at the end of the document; the alignment goes to the whole document first.
inline void Line(const OleVariant& doc, const std::string& text, int alignment) {
    doc.Get("Range").Get("ParagraphFormat").Put("Alignment", alignment);
    doc.Get("Range").Call("InsertAfter", {text});
    doc.Get("Range").Call("InsertParagraphAfter");
}

// A table of one row and `columns` columns before the document's final paragraph mark, with
// column lines and row lines as asked.
inline OleVariant AddTable(const OleVariant& doc, int columns, bool colLines, bool rowLines) {
    const int end = doc.Get("Content").Get("End").AsInteger() - 1;
    const OleVariant at = doc.Call("Range", {end, end});
    OleVariant table = doc.Get("Range").Get("Tables").Call(
        "Add", {Named("Range", at), Named("NumRows", 1), Named("NumColumns", columns)});
    for (const int k : {-2, -4, -6}) table.Get("Borders").Get("Item", {k}).Put("LineStyle", colLines ? 1 : 0);
    for (const int k : {-1, -3, -5}) table.Get("Borders").Get("Item", {k}).Put("LineStyle", rowLines ? 1 : 0);
    return table;
}

// Grows the table to `row` rows when the first cell of a row comes.
inline void EnsureRows(const OleVariant& table, int row) {
    while (table.Get("Rows").Get("Count").AsInteger() < row) table.Get("Rows").Call("Add");
}

struct TCellFormat {
    int Alignment = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int ColorIndex = 0;
    int Highlight = 0;
    std::string Font;
};

inline void TextCell(const OleVariant& table, int row, int column, const std::string& text,
                     const TCellFormat& format = {}) {
    if (text.empty()) return;
    const OleVariant range = table.Call("Cell", {row, column}).Get("Range");
    if (format.Bold) range.Put("Bold", 1);
    if (format.Italic) range.Put("Italic", 1);
    if (format.Underline) range.Put("Underline", 1);
    if (format.ColorIndex != 0) range.Get("Font").Put("ColorIndex", format.ColorIndex);
    if (!format.Font.empty() && range.Get("Font").Get("Name").AsString() != format.Font)
        range.Get("Font").Put("Name", format.Font);
    if (format.Highlight != 0) range.Put("HighlightColorIndex", format.Highlight);
    if (range.Get("ParagraphFormat").Get("Alignment").AsInteger() != format.Alignment)
        range.Get("ParagraphFormat").Put("Alignment", format.Alignment);
    range.Call("InsertAfter", {text});
}

inline void PictureCell(const OleVariant& doc, const OleVariant& table, int row, int column,
                        const std::string& fileName) {
    doc.Get("InlineShapes")
        .Call("AddPicture", {Named("FileName", fileName), Named("LinkToFile", false), Named("SaveWithDocument", true),
                             Named("Range", table.Call("Cell", {row, column}).Get("Range"))});
}

// Protects (when a password is given), saves, closes and quits.
inline void Finish(const OleVariant& app, const OleVariant& doc, const std::string& fileName,
                   const std::string& password = "") {
    if (!password.empty()) doc.Call("Protect", {Named("Password", password)});
    doc.Call("SaveAs", {fileName});
    doc.Call("Close");
    app.Put("ScreenUpdating", true);
    app.Call("Quit");
}

}  // namespace wordtest
