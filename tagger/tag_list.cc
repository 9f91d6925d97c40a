#include "tagger/tag_list.h"

#include <algorithm>

#include "console/cursor.h"
#include "console/direct_writer.h"
#include "console/keyboard.h"
#include "console/mouse.h"

namespace tagger {
namespace {

constexpr std::uint8_t kBarLeft = 16;     // ►
constexpr std::uint8_t kBarRight = 17;    // ◄
constexpr std::uint8_t kTagMark = 251;    // √
constexpr std::uint8_t kScrollUp = 24;    // ↑
constexpr std::uint8_t kScrollDown = 25;  // ↓

constexpr std::uint8_t kEnter = 13, kSpace = 32, kEsc = 27, kRightButton = 132, kLeftButton = 133;
constexpr std::uint8_t kMouseUp = 128, kMouseDown = 129, kHome = 199, kUp = 200, kPageUp = 201,
                       kEnd = 207, kDown = 208, kPageDown = 209;

struct Colours {
  std::uint8_t frame, normal, hot, bar;
};

Colours colours() {
  using console::makeAttribute;
  if (console::colourDisplay()) {
    return {makeAttribute(14, 1), makeAttribute(7, 1), makeAttribute(15, 1), makeAttribute(15, 4)};
  }
  return {makeAttribute(15, 0), makeAttribute(7, 0), makeAttribute(15, 0), makeAttribute(15, 0)};
}

// The first capital letter A-Z of a text and its position from 1; 0 when there is none.
std::size_t hotLetterAt(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') return i + 1;
  }
  return 0;
}

class TagList {
 public:
  TagList(const std::vector<std::string>& entries, const EventSource& events)
      : events_(events), colours_(colours()) {
    for (const std::string& e : entries) entries_.push_back(e.substr(0, 80));
    n_ = static_cast<int>(entries_.size());
    tags_.assign(entries_.size(), false);
    std::size_t longest = 0;
    for (const std::string& e : entries_) longest = std::max(longest, e.size());
    f_ = static_cast<int>(longest) + 1;
    x1_ = (80 - (f_ + 6)) / 2;
    x2_ = x1_ + f_ + 5;
    p_ = std::min(10, n_);
    y2_ = kTop + p_ + 1;
    if (y2_ > console::screenRows()) {
      y2_ = console::screenRows();
      p_ = y2_ - kTop - 1;
    }
  }

  std::vector<bool> run() {
    console::drawFrame(static_cast<std::int16_t>(x1_), kTop, static_cast<std::int16_t>(x2_),
                       static_cast<std::int16_t>(y2_), colours_.frame & 0x0F, colours_.frame >> 4,
                       1);
    console::clearRegion(static_cast<std::int16_t>(x1_ + 1), kTop + 1,
                         static_cast<std::int16_t>(x2_ - 1), static_cast<std::int16_t>(y2_ - 1),
                         colours_.normal & 0x0F, colours_.normal >> 4);
    drawPage();
    for (;;) {
      std::uint8_t code = events_();
      if (code == kEnter || code == kLeftButton || code == kEsc || code == kRightButton) break;
      act(code);
    }
    return tags_;
  }

 private:
  static constexpr int kTop = 7;

  bool scrolling() const { return p_ < n_; }

  void act(std::uint8_t code) {
    if (n_ == 0) return;
    if (code == kSpace) {
      tags_[static_cast<std::size_t>(c_ - 1)] = !tags_[static_cast<std::size_t>(c_ - 1)];
      drawBar(c_);
    } else if (code == kDown || code == kMouseDown) {
      drawNormal(c_);
      if (c_ < n_) {
        ++c_;
      } else if (!scrolling() && code == kDown) {
        c_ = 1;
      }
      if (c_ > t_ + p_ - 1) {
        ++t_;
        drawPage();
      } else {
        drawBar(c_);
      }
    } else if (code == kUp || code == kMouseUp) {
      drawNormal(c_);
      if (c_ > 1) {
        --c_;
      } else if (!scrolling() && code == kUp) {
        c_ = n_;
      }
      if (c_ < t_) {
        --t_;
        drawPage();
      } else {
        drawBar(c_);
      }
    } else if (code == kHome) {
      if (c_ != 1) {
        c_ = t_ = 1;
        drawPage();
      }
    } else if (code == kEnd) {
      if (c_ != n_) {
        c_ = n_;
        t_ = n_ - p_ + 1;
        drawPage();
      }
    } else if (code == kPageUp) {
      pageUp();
    } else if (code == kPageDown) {
      pageDown();
    } else if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
      jumpTo(static_cast<char>(code >= 'a' ? code - 32 : code));
    }
  }

  void pageUp() {
    if (scrolling()) {
      if (c_ > p_) {
        c_ -= p_;
        t_ = t_ > p_ ? t_ - p_ : 1;
      } else {
        c_ = t_ = 1;
      }
      drawPage();
    } else if (c_ > 1) {
      drawNormal(c_);
      c_ = 1;
      drawBar(c_);
    }
  }

  void pageDown() {
    if (scrolling()) {
      if (c_ + p_ <= n_) {
        c_ += p_;
        t_ = t_ + 2 * p_ - 1 > n_ ? n_ - p_ + 1 : t_ + p_;
      } else {
        c_ = n_;
        t_ = n_ - p_ + 1;
      }
      drawPage();
    } else if (c_ < n_) {
      drawNormal(c_);
      c_ = n_;
      drawBar(c_);
    }
  }

  void jumpTo(char letter) {
    int i = c_;
    do {
      i = i < n_ ? i + 1 : 1;
      if (i == c_) return;
    } while (hotLetter(i) != letter);
    if (i >= t_ && i <= t_ + p_ - 1) {
      drawNormal(c_);
      c_ = i;
      drawBar(c_);
    } else {
      c_ = i;
      t_ = i + p_ - 1 <= n_ ? i : n_ - p_ + 1;
      drawPage();
    }
  }

  char hotLetter(int i) const {
    const std::string& text = entries_[static_cast<std::size_t>(i - 1)];
    std::size_t k = hotLetterAt(text);
    return k == 0 ? '\0' : text[k - 1];
  }

  std::string field(int i) const {
    std::string text = entries_[static_cast<std::size_t>(i - 1)];
    text.resize(static_cast<std::size_t>(f_), ' ');
    return text;
  }

  char tagMark(int i) const {
    return static_cast<char>(tags_[static_cast<std::size_t>(i - 1)] ? kTagMark : ' ');
  }

  auto row(int i) const { return static_cast<std::uint8_t>(kTop + 1 + (i - t_)); }

  void drawNormal(int i) {
    std::string line = std::string(" ") + tagMark(i) + " " + field(i) + " ";
    console::writeText(static_cast<std::uint8_t>(x1_ + 1), row(i), colours_.normal, line);
    if (std::size_t k = hotLetterAt(entries_[static_cast<std::size_t>(i - 1)]); k != 0) {
      console::writeText(static_cast<std::uint8_t>(x1_ + 3 + static_cast<int>(k)), row(i),
                         colours_.hot,
                         std::string(1, entries_[static_cast<std::size_t>(i - 1)][k - 1]));
    }
  }

  void drawBar(int i) {
    std::string line = std::string(1, static_cast<char>(kBarLeft)) + tagMark(i) + " " + field(i) +
                       static_cast<char>(kBarRight);
    console::writeText(static_cast<std::uint8_t>(x1_ + 1), row(i), colours_.bar, line);
  }

  void drawPage() {
    if (n_ == 0) return;
    for (int i = t_; i <= t_ + p_ - 1; ++i) drawNormal(i);
    drawBar(c_);
    if (!scrolling()) return;
    auto column = static_cast<std::uint8_t>(x2_);
    drawMark(column, kTop + 1, t_ > 1, kScrollUp);
    drawMark(column, static_cast<std::uint8_t>(y2_ - 1), t_ + p_ - 1 < n_, kScrollDown);
  }

  void drawMark(std::uint8_t column, int atRow, bool shown, std::uint8_t mark) {
    if (shown) {
      console::writeText(column, static_cast<std::uint8_t>(atRow), colours_.frame,
                         std::string(1, static_cast<char>(mark)));
    } else {
      console::drawVerticalLine(column, static_cast<std::uint8_t>(atRow),
                                static_cast<std::uint8_t>(atRow), colours_.frame & 0x0F,
                                colours_.frame >> 4, 1);
    }
  }

  const EventSource& events_;
  Colours colours_;
  std::vector<std::string> entries_;
  std::vector<bool> tags_;
  int n_ = 0;
  int f_ = 1, x1_ = 0, x2_ = 0, p_ = 0, y2_ = 0;
  int t_ = 1, c_ = 1;
};

}  // namespace

std::uint8_t extendedKeyEvent(std::uint8_t scan) {
  if (scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
      (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
      scan == 75 || scan == 77 || (scan >= 79 && scan <= 127)) {
    return static_cast<std::uint8_t>(scan + 128);
  }
  if (scan >= 128 && scan <= 140) return static_cast<std::uint8_t>(scan + 6);
  return 0;
}

std::uint8_t readInputEvent() {
  constexpr int kCentreColumn = 40, kCentreRow = 13;
  bool mouse = console::mousePresent();
  if (mouse) console::placeMouse(kCentreColumn, kCentreRow);
  std::uint8_t code = 0;
  // The PC polled in a busy loop; here the wait is on the terminal, which wakes at input.
  for (;;) {
    bool keyThere = console::keyWaiting();  // reads what has arrived, mouse reports too
    if (mouse) {
      console::MouseState state = console::readMouse();
      if (state.button == 1 || state.button == 2) {
        code = state.button == 1 ? kLeftButton : kRightButton;
        console::delay(200);
        while (console::takeButtonPresses(state.button == 1 ? 0 : 1)) {
        }
      }
      int rowThreshold = console::mouseRowThreshold();
      int columnThreshold = console::mouseColumnThreshold();
      if (state.row - kCentreRow > rowThreshold) {
        code = kMouseDown;
      } else if (kCentreRow - state.row > rowThreshold) {
        code = kMouseUp;
      } else if (state.column - kCentreColumn > columnThreshold) {
        code = 131;
      } else if (kCentreColumn - state.column > columnThreshold) {
        code = 130;
      }
    }
    if (code != 0 || keyThere) break;
    console::waitForInput(-1);
  }
  if (code != 0) return code;
  for (;;) {
    std::uint8_t key = console::readKey();
    if (key != 0) return key;
    if (std::uint8_t event = extendedKeyEvent(console::readKey()); event != 0) return event;
  }
}

std::vector<bool> runTagList(const std::vector<std::string>& entries, int,
                             const EventSource& events) {
  return TagList(entries, events).run();
}

}  // namespace tagger
