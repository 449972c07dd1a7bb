// Editing the model's own paragraphs: runs are cut where an edit or a formatting change
// begins or ends, and neighbouring runs are not merged again (a table cell seldom has more
// than one).
#include "office/word/Paragraph.h"

#include <algorithm>
#include <utility>

#include "office/word/Text.h"

namespace office::word {

std::uint32_t TRun::Length() const { return Picture != 0 ? 1 : Utf16Length(Text); }

TRuns::TRuns(const TRuns& other)
    : FOne(other.FOne),
      FMany(other.FMany ? std::make_unique<std::vector<TRun>>(*other.FMany) : nullptr),
      FCount(other.FCount) {}

TRuns& TRuns::operator=(const TRuns& other) {
    if (this != &other) *this = TRuns(other);
    return *this;
}

TRun* TRuns::insert(const TRun* at, TRun run) {
    const std::ptrdiff_t index = at - begin();
    if (!FMany && FCount == 0) {
        FOne = std::move(run);
        FCount = 1;
        return &FOne;
    }
    if (!FMany) {
        auto many = std::make_unique<std::vector<TRun>>();
        many->reserve(2);
        many->push_back(std::move(FOne));
        FOne = TRun{};
        FCount = 0;
        FMany = std::move(many);
    }
    return &*FMany->insert(FMany->begin() + index, std::move(run));
}

TRun* TRuns::erase(const TRun* from, const TRun* to) {
    const std::ptrdiff_t first = from - begin();
    const std::ptrdiff_t last = to - begin();
    if (FMany) return FMany->data() + (FMany->erase(FMany->begin() + first, FMany->begin() + last) - FMany->begin());
    if (first < last) {
        FOne = TRun{};
        FCount = 0;
    }
    return begin() + first;
}

void TRuns::clear() noexcept {
    FMany.reset();
    FOne = TRun{};
    FCount = 0;
}

std::uint32_t TParagraph::Length() const {
    std::uint32_t length = 0;
    for (const TRun& run : Runs) length += run.Length();
    return length;
}

std::string TParagraph::Text(std::uint32_t from, std::uint32_t to) const {
    std::string text;
    std::uint32_t at = 0;
    for (const TRun& run : Runs) {
        const std::uint32_t length = run.Length();
        const std::uint32_t a = std::max(from, at), b = std::min(to, at + length);
        if (a < b) {
            if (run.Picture != 0)
                text += '/';
            else
                text.append(run.Text, ByteOffset(run.Text, a - at),
                            ByteOffset(run.Text, b - at) - ByteOffset(run.Text, a - at));
        }
        at += length;
    }
    return text;
}

std::size_t TParagraph::BoundaryAt(std::uint32_t offset) {
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < Runs.size(); ++i) {
        if (offset == at) return i;
        const std::uint32_t length = Runs[i].Length();
        if (offset < at + length) {
            // Only a text run can be cut inside: a picture has length 1.
            TRun tail{Runs[i].Props, 0, {}};
            const std::size_t cut = ByteOffset(Runs[i].Text, offset - at);
            tail.Text = Runs[i].Text.substr(cut);
            Runs[i].Text.resize(cut);
            Runs.insert(Runs.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(tail));
            return i + 1;
        }
        at += length;
    }
    return Runs.size();
}

TRunProps TParagraph::PropsAt(std::uint32_t offset) const {
    if (Runs.empty()) return Mark;
    if (offset == 0) return Runs.front().Props;
    std::uint32_t at = 0;
    for (const TRun& run : Runs) {
        at += run.Length();
        if (at >= offset) return run.Props;
    }
    return Runs.back().Props;
}

void TParagraph::InsertText(std::uint32_t offset, std::string_view text) {
    if (text.empty()) return;
    offset = std::min(offset, Length());
    const TRunProps props = PropsAt(offset);
    const std::size_t index = BoundaryAt(offset);
    // Joins the run before when it is text of the same formatting: the usual case of
    // text appended to a cell.
    if (index > 0 && Runs[index - 1].Picture == 0 && Runs[index - 1].Props == props) {
        Runs[index - 1].Text.append(text);
        return;
    }
    Runs.insert(Runs.begin() + static_cast<std::ptrdiff_t>(index), TRun{props, 0, std::string(text)});
}

void TParagraph::InsertPicture(std::uint32_t offset, std::uint32_t picture) {
    offset = std::min(offset, Length());
    const TRunProps props = PropsAt(offset);
    const std::size_t index = BoundaryAt(offset);
    Runs.insert(Runs.begin() + static_cast<std::ptrdiff_t>(index), TRun{props, picture, {}});
}

void TParagraph::ReplaceByPicture(std::uint32_t picture) {
    Runs.clear();
    Runs.push_back(TRun{Mark, picture, {}});
}

void TParagraph::ChangeProps(std::uint32_t from, std::uint32_t to, bool mark,
                             const std::function<void(TRunProps&)>& change) {
    if (from < to) {
        BoundaryAt(to);
        BoundaryAt(from);
        std::uint32_t at = 0;
        for (TRun& run : Runs) {
            if (at >= from && at < to) change(run.Props);
            at += run.Length();
        }
    }
    if (mark) change(Mark);
}

void TParagraph::VisitProps(std::uint32_t from, std::uint32_t to, bool mark,
                            const std::function<void(const TRunProps&)>& visit) const {
    bool any = false;
    std::uint32_t at = 0;
    for (const TRun& run : Runs) {
        const std::uint32_t length = run.Length();
        if (at < to && at + length > from) {
            visit(run.Props);
            any = true;
        }
        at += length;
    }
    if (mark || !any) visit(Mark);
}

TParagraph TParagraph::SplitAt(std::uint32_t offset) {
    TParagraph tail;
    tail.Mark = Mark;
    tail.Alignment = Alignment;
    const std::size_t index = BoundaryAt(std::min(offset, Length()));
    tail.Runs.assign(std::make_move_iterator(Runs.begin() + static_cast<std::ptrdiff_t>(index)),
                     std::make_move_iterator(Runs.end()));
    Runs.erase(Runs.begin() + static_cast<std::ptrdiff_t>(index), Runs.end());
    return tail;
}

}  // namespace office::word
