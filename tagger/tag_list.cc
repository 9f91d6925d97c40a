/*
 * Shows a framed, scrollable list of texts at a fixed top row, lets events move a bar and flip
 * tags, and hands back the tags when an ending event comes. The constructor settles the geometry
 * once from the entries and the screen's height; run() then draws the frame and the first page and
 * passes the other events to act(). Each step either redraws just the old and new bar rows or,
 * when the page moves, the whole page. Entry numbers count from 1 in the movement and drawing
 * code, so vector accesses subtract 1. The steps keep the bar's entry within the page, which row()
 * relies on.
 */
#include "tagger/tag_list.h"

#include <algorithm>

#include "base/ascii.h"
#include "console/direct_writer.h"

namespace tagger {
namespace {

constexpr std::uint8_t kBarLeft = 16;     // ►
constexpr std::uint8_t kBarRight = 17;    // ◄
constexpr std::uint8_t kTagMark = 251;    // √
constexpr std::uint8_t kScrollUp = 24;    // ↑
constexpr std::uint8_t kScrollDown = 25;  // ↓

// Attribute bytes with the background in the high four bits and the foreground in the low four: 14
// on 1 gives 0x1E. Calls that want the two apart split them with >> 4 and & 0x0F.
struct Colours {
  std::uint8_t frame, normal, hot, bar;
};

Colours colours(bool colour) {
  using console::makeAttribute;
  if (colour) {
    return {makeAttribute(14, 1), makeAttribute(7, 1), makeAttribute(15, 1), makeAttribute(15, 4)};
  }
  // Here the bar has the same attribute as the hot letters, so its arrow marks and the brightness
  // of its whole row tell it from a normal line.
  return {makeAttribute(15, 0), makeAttribute(7, 0), makeAttribute(15, 0), makeAttribute(15, 0)};
}

// The first capital letter A-Z of a text and its position from 1; 0 when there is none.
std::size_t hotLetterAt(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (base::isAsciiUpper(text[i])) return i + 1;
  }
  return 0;
}

class TagList {
 public:
  TagList(console::CellBuffer& screen, bool colour, const std::vector<std::string>& entries,
          const EventSource& events, const std::vector<bool>& initial)
      : screen_(screen), events_(events), colours_(colours(colour)) {
    for (const std::string& e : entries) entries_.push_back(e.substr(0, 80));
    count_ = static_cast<int>(entries_.size());
    tags_.assign(entries_.size(), false);
    for (std::size_t i = 0; i < tags_.size() && i < initial.size(); ++i) tags_[i] = initial[i];
    std::size_t longest = 0;
    for (const std::string& e : entries_) longest = std::max(longest, e.size());
    fieldWidth_ = static_cast<int>(longest) + 1;
    // The 6 extra columns are two frame sides, two bar marks, the tag and a blank. With a longest
    // entry of 5 the field is 6 wide, so left_ is (80 - 12) / 2 = 34 and right_ is 45.
    left_ = (80 - (fieldWidth_ + 6)) / 2;
    right_ = left_ + fieldWidth_ + 5;
    pageRows_ = std::min(10, count_);
    bottom_ = kTop + pageRows_ + 1;
    // A short screen takes rows from the page, not from the frame: with 10 entries on 15 rows,
    // bottom_ drops from 18 to 15 and pageRows_ to 7.
    if (bottom_ > screen_.rows()) {
      bottom_ = screen_.rows();
      pageRows_ = bottom_ - kTop - 1;
    }
  }

  std::vector<bool> run() {
    console::drawFrame(screen_, static_cast<std::int16_t>(left_), kTop,
                       static_cast<std::int16_t>(right_), static_cast<std::int16_t>(bottom_),
                       colours_.frame & 0x0F, colours_.frame >> 4, 1);
    console::clearRegion(screen_, static_cast<std::int16_t>(left_ + 1), kTop + 1,
                         static_cast<std::int16_t>(right_ - 1),
                         static_cast<std::int16_t>(bottom_ - 1), colours_.normal & 0x0F,
                         colours_.normal >> 4);
    drawPage();
    for (;;) {
      std::uint8_t code = events_();
      // Esc and the right button do not cancel: the tags are returned as they stand, just as with
      // Enter.
      if (code == kEnter || code == kLeftButton || code == kEsc || code == kRightButton) break;
      act(code);
    }
    return tags_;
  }

 private:
  static constexpr int kTop = 7;
  static constexpr std::uint8_t kTagAll = '+';
  static constexpr std::uint8_t kUntagAll = '-';

  bool scrolling() const { return pageRows_ < count_; }

  // What each key does: a table of the keys, each to its step.
  void act(std::uint8_t code) {
    // An empty list still has current_ at 1, so without this check a step such as the space bar's
    // would index past the end of tags_.
    if (count_ == 0) return;
    switch (code) {
      case kSpace:
        return toggleCurrent();
      case kDown:
      case kMouseDown:
        return stepDown(code == kDown);
      case kUp:
      case kMouseUp:
        return stepUp(code == kUp);
      case kHome:
        return goTo(1, 1);
      case kEnd:
        return goTo(count_, count_ - pageRows_ + 1);
      case kPageUp:
        return pageUp();
      case kPageDown:
        return pageDown();
      case kTagAll:
      case kUntagAll:
        // No hot letter is either: the whole selection, one key away.
        tags_.assign(tags_.size(), code == kTagAll);
        return drawPage();
      default:
        if (base::isAsciiLetter(static_cast<char>(code))) {
          jumpTo(base::upperAscii(static_cast<char>(code)));
        }
    }
  }

  void toggleCurrent() {
    tags_[static_cast<std::size_t>(current_ - 1)] = !tags_[static_cast<std::size_t>(current_ - 1)];
    drawBar(current_);
  }

  // Home and End: the entry, with the page that shows it from top.
  void goTo(int entry, int top) {
    // The page needs no check of its own: with the bar on the first or last entry, the page
    // already stands at that end of the list.
    if (current_ == entry) return;
    current_ = entry;
    top_ = top;
    drawPage();
  }

  // The arrow keys wrap round while every entry fits in the frame; the mouse does not.
  void stepDown(bool wraps) {
    // Must come before current_ or top_ changes, since row() places the old bar by the present
    // top_. If the bar cannot move, drawBar below puts it back.
    drawNormal(current_);
    if (current_ < count_) {
      ++current_;
    } else if (!scrolling() && wraps) {
      // top_ is 1 whenever the whole list fits, so wrapping needs no page change.
      current_ = 1;
    }
    if (current_ > top_ + pageRows_ - 1) {
      ++top_;
      drawPage();
    } else {
      drawBar(current_);
    }
  }

  void stepUp(bool wraps) {
    drawNormal(current_);
    if (current_ > 1) {
      --current_;
    } else if (!scrolling() && wraps) {
      current_ = count_;
    }
    if (current_ < top_) {
      --top_;
      drawPage();
    } else {
      drawBar(current_);
    }
  }

  void pageUp() {
    if (scrolling()) {
      if (current_ > pageRows_) {
        current_ -= pageRows_;
        // The bar and page move up by the same amount until the page meets the top: with 10 rows,
        // entry 12 on top 3 becomes entry 2 on top 1.
        top_ = top_ > pageRows_ ? top_ - pageRows_ : 1;
      } else {
        current_ = top_ = 1;
      }
      drawPage();
    } else if (current_ > 1) {
      drawNormal(current_);
      current_ = 1;
      drawBar(current_);
    }
  }

  void pageDown() {
    if (scrolling()) {
      if (current_ + pageRows_ <= count_) {
        current_ += pageRows_;
        // The page stops where its last row holds the last entry. With 25 entries and 10 rows, top
        // 3 gives 22, not above 25, so top 13; top 7 gives 26, so top 16.
        top_ = top_ + 2 * pageRows_ - 1 > count_ ? count_ - pageRows_ + 1 : top_ + pageRows_;
      } else {
        current_ = count_;
        top_ = count_ - pageRows_ + 1;
      }
      drawPage();
    } else if (current_ < count_) {
      drawNormal(current_);
      current_ = count_;
      drawBar(current_);
    }
  }

  void jumpTo(char letter) {
    int i = current_;
    do {
      i = i < count_ ? i + 1 : 1;
      // Tested before the letter, so a full round without another match leaves the bar and the
      // screen alone, even if the current entry has that letter itself.
      if (i == current_) return;
    } while (hotLetter(i) != letter);
    if (i >= top_ && i <= top_ + pageRows_ - 1) {
      drawNormal(current_);
      current_ = i;
      drawBar(current_);
    } else {
      current_ = i;
      // The found entry goes to the first row unless that would leave rows empty below: entry 18
      // of 20 with 10 rows gives top 11.
      top_ = i + pageRows_ - 1 <= count_ ? i : count_ - pageRows_ + 1;
      drawPage();
    }
  }

  char hotLetter(int i) const {
    const std::string& text = entries_[static_cast<std::size_t>(i - 1)];
    std::size_t k = hotLetterAt(text);
    // The zero character never equals a letter from the keyboard, so jumpTo passes over entries
    // without a capital.
    return k == 0 ? '\0' : text[k - 1];
  }

  std::string field(int i) const {
    std::string text = entries_[static_cast<std::size_t>(i - 1)];
    text.resize(static_cast<std::size_t>(fieldWidth_), ' ');
    return text;
  }

  char tagMark(int i) const {
    return static_cast<char>(tags_[static_cast<std::size_t>(i - 1)] ? kTagMark : ' ');
  }

  // Right only for an entry on the present page: entry 25 with top 16 lands on row 17.
  auto row(int i) const { return static_cast<std::uint8_t>(kTop + 1 + (i - top_)); }

  void drawNormal(int i) {
    std::string line = std::string(" ") + tagMark(i) + " " + field(i) + " ";
    console::writeText(screen_, static_cast<std::uint8_t>(left_ + 1), row(i), colours_.normal,
                       line);
    if (std::size_t k = hotLetterAt(entries_[static_cast<std::size_t>(i - 1)]); k != 0) {
      // k counts from 1 and the field starts at left_ + 4, hence the 3. The letter is written over
      // the line just drawn, so it must come second.
      console::writeText(screen_, static_cast<std::uint8_t>(left_ + 3 + static_cast<int>(k)),
                         row(i), colours_.hot,
                         std::string(1, entries_[static_cast<std::size_t>(i - 1)][k - 1]));
    }
  }

  void drawBar(int i) {
    std::string line = std::string(1, static_cast<char>(kBarLeft)) + tagMark(i) + " " + field(i) +
                       static_cast<char>(kBarRight);
    console::writeText(screen_, static_cast<std::uint8_t>(left_ + 1), row(i), colours_.bar, line);
  }

  void drawPage() {
    if (count_ == 0) return;
    for (int i = top_; i <= top_ + pageRows_ - 1; ++i) drawNormal(i);
    drawBar(current_);
    if (!scrolling()) return;
    auto column = static_cast<std::uint8_t>(right_);
    drawMark(column, kTop + 1, top_ > 1, kScrollUp);
    drawMark(column, static_cast<std::uint8_t>(bottom_ - 1), top_ + pageRows_ - 1 < count_,
             kScrollDown);
  }

  void drawMark(std::uint8_t column, int atRow, bool shown, std::uint8_t mark) {
    if (shown) {
      console::writeText(screen_, column, static_cast<std::uint8_t>(atRow), colours_.frame,
                         std::string(1, static_cast<char>(mark)));
    } else {
      // Puts the piece of frame side back, which wipes out an arrow left by an earlier page.
      console::drawVerticalLine(screen_, column, static_cast<std::uint8_t>(atRow),
                                static_cast<std::uint8_t>(atRow), colours_.frame & 0x0F,
                                colours_.frame >> 4, 1);
    }
  }

  console::CellBuffer& screen_;
  // Held by reference, so the caller's event source must outlive the list.
  const EventSource& events_;
  Colours colours_;
  std::vector<std::string> entries_;
  std::vector<bool> tags_;
  int count_ = 0;
  int fieldWidth_ = 1;  // the longest entry and a blank
  int left_ = 0;        // the frame's columns and bottom row; its top is kTop
  int right_ = 0;
  int bottom_ = 0;
  int pageRows_ = 0;  // entries the frame shows at once
  // Stays from 1 to count_ - pageRows_ + 1 when there are entries, so that drawPage never reads
  // past the last one.
  int top_ = 1;       // the entry in the frame's first row
  int current_ = 1;   // the entry under the bar
};

}  // namespace

std::vector<bool> runTagList(console::CellBuffer& screen, bool colour,
                             const std::vector<std::string>& entries, int,
                             const EventSource& events, const std::vector<bool>& initial) {
  return TagList(screen, colour, entries, events, initial).run();
}

}  // namespace tagger
