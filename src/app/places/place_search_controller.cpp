/*
 * Turns text typed in the place-search box into suggestion requests and a sorted drop-down.
 * QuerySuggestions bumps a serial and fetches off the UI thread. Answered drops any reply whose
 * serial is no longer the latest, or whose box has moved on, and then FillDropDown filters and
 * sorts the rows that Navigate, SetCurrentRow and AcceptLookup work on. Rows hold indexes into
 * values_, so values_ is replaced only together with a refill or a hide. CloseLookup and
 * AcceptLookup bump the same serial, which discards replies still out.
 */
#include "place_search_controller.h"

#include <algorithm>

#include "app/services/off_ui_thread.h"

namespace app {

PlaceSearchController::PlaceSearchController(QObject* parent)
    : QObject(parent), collator_(QLocale(QLocale::Chinese, QLocale::China)) {
    // The collator also ignores letter case, so rows that differ only in case compare equal and
    // keep their order from the answer under the stable sort.
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void PlaceSearchController::SetNumChars(int value) {
    // Zero or a negative value is ignored, so at least one character is always needed before a
    // request is sent.
    if (value > 0) {
        numChars_ = value;
    }
}

void PlaceSearchController::QuerySuggestions(const QString& text) {
    if (!lookupEnabled) {
        return;
    }
    // Counted before the length check, so short texts also show in RequestCount.
    ++lookups_;
    // Taken even for a short text, so any answer still out for an earlier, longer text becomes
    // stale and is dropped.
    const int serial = ++serial_;
    if (text.size() < numChars_) {
        Hide();
        return;
    }
    // The rows listed for another text cannot be chosen while this one is asked for.
    if (text != rowsText_ && (visible_ || !rows_.empty())) {
        Hide();
    }
    const std::string url =
        SuggestionUrl(text.toStdString(), region.toStdString(), apiKey.toStdString());
    // The cache path and URL are captured by value for the work. The text travels back to the
    // answer so the box can be checked to still hold it.
    RunOffUiThread<SuggestionAnswer>(
        this, [cache = cachePath, url] { return FetchSuggestions(cache, url); },
        [this, serial, text](SuggestionAnswer answer) {
            Answered(serial, text, std::move(answer));
        });
}

void PlaceSearchController::Answered(int serial, const QString& text, SuggestionAnswer answer) {
    // An answer to an older text may arrive after a newer one, or after a choice or the
    // drop-down's closing: it is not shown. Nor is one the user has moved away from.
    if (serial != serial_ || !BoxStillAsks(text)) {
        return;
    }
    if (answer.kind != SuggestionAnswer::Kind::Found) {
        // No rows outlive the answer they came from.
        values_.clear();
        Hide();
        // Empty means the service answered with no suggestions, and only the other non-found kinds
        // are reported as failures.
        if (answer.kind != SuggestionAnswer::Kind::Empty) {
            emit lookupFailed(QStringLiteral("地名搜索失败：无法读取地名提示服务的答复。"));
        }
        return;
    }
    values_ = std::move(answer.values);
    FillDropDown(text);
}

bool PlaceSearchController::BoxStillAsks(const QString& text) const {
    return (!boxFocused || boxFocused()) && (!boxText || boxText() == text);
}

void PlaceSearchController::FillDropDown(const QString& text) {
    rows_.clear();
    const QString typed = text.toUpper();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const QString display = QString::fromStdString(SuggestionDisplayText(values_[i]));
        const QString upper = display.toUpper();
        // Both sides are upper-cased, so typed "bei" matches a row "Beijing" by its prefix.
        // Full-text search accepts the typed text anywhere in the row.
        if (fullTextSearch ? upper.contains(typed) : upper.startsWith(typed)) {
            rows_.push_back({display, static_cast<int>(i)});
        }
    }
    // stable_sort keeps the service's order among rows that the collator ranks equal.
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
        return collator_.compare(a.text, b.text) < 0;
    });
    rowsText_ = text;
    // The first row becomes current whenever any row is listed, and the drop-down shows only then.
    current_ = rows_.empty() ? -1 : 0;
    visible_ = !rows_.empty();
    emit rowsChanged();
    emit dropDownChanged();
}

void PlaceSearchController::Hide() {
    rows_.clear();
    rowsText_.clear();
    current_ = -1;
    visible_ = false;
    emit rowsChanged();
    emit dropDownChanged();
}

void PlaceSearchController::Navigate(Nav nav) {
    if (!visible_ || rows_.empty()) {
        return;
    }
    const int last = static_cast<int>(rows_.size()) - 1;
    int row = current_;
    switch (nav) {
        case Nav::Up:
            row = std::max(0, row - 1);
            break;
        case Nav::Down:
            row = std::min(last, row + 1);
            break;
        case Nav::Home:
            row = 0;
            break;
        case Nav::End:
            row = last;
            break;
        case Nav::PageDown:
            row = std::min(last, row + displayCount);
            break;
        case Nav::PageUp:
            // With displayCount 10, row 12 goes to 2, and row 7 goes to 0 instead of below it.
            row = row > displayCount ? row - displayCount : 0;
            break;
    }
    SetCurrentRow(row);
}

void PlaceSearchController::SetCurrentRow(int row) {
    // Choosing the row that is already current emits nothing.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || row == current_) {
        return;
    }
    current_ = row;
    emit dropDownChanged();
}

void PlaceSearchController::CloseLookup() {
    // Rows and values are kept, because AcceptLookup still reads the current row after calling
    // this.
    ++serial_;
    if (visible_) {
        visible_ = false;
        emit dropDownChanged();
    }
}

QString PlaceSearchController::AcceptLookup() {
    const bool shown = visible_;
    CloseLookup();
    // Only a drop-down that was shown at the call can choose. A closed one with rows left over
    // returns empty.
    if (!shown || current_ < 0 || current_ >= static_cast<int>(rows_.size())) {
        return QString();
    }
    const int index = rows_[static_cast<std::size_t>(current_)].index;
    // A copy: the handler may start a new lookup that replaces the values.
    TResponseData value = values_.at(static_cast<std::size_t>(index));
    if (onLookupSelect) {
        onLookupSelect(value);
    }
    if (onLookupIndexSelect) {
        onLookupIndexSelect(index, value);
    }
    return QString::fromStdString(value.Title);
}

}  // namespace app
