// The text box: word wrap, layout, caret, typing and the three kinds of answers.
#include <algorithm>

#include "game/Main.h"
#include "game/Texts.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

using TextsTest = PlayPicturesTest;

std::vector<std::string> Wrap(int32_t width, int32_t fontSize, const std::string& text) {
  // The helper wraps text through a bare box of the given width and font size, and returns the
  // texts of its lines.
  TMessageBox box(0);
  box.Width = width;
  box.SetFontSize(fontSize);
  box.AddText(text);
  std::vector<std::string> out;
  for (const TLine& l : box.Lines) out.push_back(l.Text);
  return out;
}

TEST_F(TextsTest, WordWrapCutsAfterTheLastBlankOrOneBeyondTheWindow) {
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;
  };
  // A width of 120 with the margin of 20 and size 10 gives 9 characters per line.
  const std::vector<Case> cases = {
      {"", {""}},
      {"abcd efgh", {"abcd efgh"}},
      {"abcd efgh ijkl mnop", {"abcd efgh ", "ijkl mnop"}},
      {"the quick brown fox abcdefgh", {"the quick ", "brown fox ", "abcdefgh"}},
      {"abcdefghijklmnopqrstuvwxy", {"abcdefghijk", "lmnopqrstuv", "wxy"}},
      {"abcdefghi ", {"abcdefghi ", ""}},
      {"abcdefghij", {"abcdefghij", ""}},
      {"abcdefghi  xyz", {"abcdefghi ", " xyz"}},
  };
  // The kept blank stays at the end of its line, a word with no blank is cut after 11 characters,
  // and text reaching the window's end leaves an empty last line.
  for (const Case& c : cases) EXPECT_EQ(Wrap(120, 10, c.Text), c.Lines) << '"' << c.Text << '"';
}

TEST_F(TextsTest, CharacterWidthIsHeldInSinglePrecision) {
  // Size 9 on 81 pixels: 81 / 7.3636365f is just under 11, so 10 characters fit, not 11.
  EXPECT_EQ(Wrap(121, 9, "abcdefghijk"), (std::vector<std::string>{"abcdefghijk", ""}));
  // At width 300 and size 10, 31 characters fit on one line and 32 need two.
  EXPECT_EQ(Wrap(300, 10, std::string(31, 'a')), (std::vector<std::string>{std::string(31, 'a')}));
  EXPECT_EQ(Wrap(300, 10, std::string(32, 'a')).size(), 2u);
}

TEST_F(TextsTest, DegenerateWidthsStillEndTheWrapAndKeepEveryCharacter) {
  // Zero width and zero or negative sizes must still end the wrap, and joining the lines must give
  // back the text unchanged.
  for (const auto& [width, size] : {std::pair{0, 10}, std::pair{100, 0}, std::pair{100, -3}}) {
    std::string joined;
    for (const std::string& line : Wrap(width, size, "ab cd  e")) joined += line;
    EXPECT_EQ(joined, "ab cd  e") << width << " " << size;
  }
}

TEST_F(TextsTest, LinesKeepTheFontOfTheirMomentAndDrawAtTheirPlaces) {
  TMessageBox box(0);
  box.SetBackground(31);
  box.Center();
  EXPECT_EQ(box.Left, 400 - SmallBoxSize.X / 2);
  EXPECT_EQ(box.Top, 300 - SmallBoxSize.Y / 2);
  box.SetBold(true);
  box.SetFontColor(3355392);
  box.AddText("Best score");
  box.AddSpace(15);
  box.SetBold(false);
  box.SetFontSize(12);
  box.AddText("Second");
  box.Draw();

  std::vector<TTextRecord> texts;
  std::copy_if(B->Texts.begin(), B->Texts.end(), std::back_inserter(texts),
               [](const TTextRecord& t) { return !t.Text.empty(); });
  ASSERT_EQ(texts.size(), 2u);
  // Text starts 20 pixels inside the box's corner. Each line moves down by its own size, so after
  // the 10-point title and the 15-point gap the second line sits at y + 25.
  const int32_t x = box.Left + 20, y = box.Top + 20;
  EXPECT_EQ(texts[0].Text, "Best score");
  EXPECT_EQ(texts[0].FontName, "Courier New");
  EXPECT_TRUE(texts[0].Bold);
  EXPECT_EQ(texts[0].Size, 10);
  EXPECT_EQ(texts[0].Color, 3355392u);
  EXPECT_EQ((TPoint{texts[0].X, texts[0].Y}), (TPoint{x, y}));
  EXPECT_FALSE(texts[1].Bold);
  EXPECT_EQ(texts[1].Size, 12);
  EXPECT_EQ((TPoint{texts[1].X, texts[1].Y}), (TPoint{x, y + 10 + 15}))
      << "lines advance by their point size";

  // Just inside the corner, the surface shows the background picture 31.
  EXPECT_EQ(Form1->DXDraw1.Surface().At(box.Left + 1, box.Top + 1), ColorToPixel(PictureColor(31, PlaySalt)));
  EXPECT_EQ(box.OkButton->Bounds,
            Rect(box.Left + SmallBoxSize.X - 85, box.Top + SmallBoxSize.Y - 40,
                 box.Left + SmallBoxSize.X - 85 + OkSize.X, box.Top + SmallBoxSize.Y - 40 + OkSize.Y));
  // Without EnableCancel, the Cancel button stays hidden.
  EXPECT_FALSE(box.CancelButton->Visible);

  // An inactive box draws nothing at all.
  box.SetActive(false);
  B->ClearRecords();
  box.Draw();
  EXPECT_TRUE(B->Texts.empty());
}

TEST_F(TextsTest, CaretIsHiddenUntilTheTimerReachesTenAndShownUntilTwenty) {
  TMessageBox box(0);
  box.SetBackground(31);
  box.Center();
  // The input sits at (470, 309) in mode 1, and its text record is found by that x.
  box.BeginInput(470, 309, 1);
  box.KeyPress('4');
  FrameTime = 0.02f;
  std::string shown;
  // In 21 draws at 0.02, '.' marks the input drawn without the caret and '|' with it: hidden 9
  // times, shown 11, then hidden again.
  for (int frame = 1; frame <= 21; ++frame) {
    B->ClearRecords();
    box.Draw();
    auto input =
        std::find_if(B->Texts.begin(), B->Texts.end(), [](const TTextRecord& t) { return t.X == 470; });
    ASSERT_NE(input, B->Texts.end());
    EXPECT_EQ(input->Y, 309);
    EXPECT_FALSE(input->Bold);
    shown += input->Text == "4|" ? '|' : (input->Text == "4" ? '.' : '?');
  }
  EXPECT_EQ(shown, std::string(9, '.') + std::string(11, '|') + ".");
}

TEST_F(TextsTest, TypingKeepsSixCharactersOfTheInputsClass) {
  struct Case {
    uint8_t Mode;
    std::string Keys;
    std::string Text;
  };
  // Mode 1 keeps digits only and mode 0 lowercase letters, while mode 2 takes neither. Backspace
  // deletes the last character and does nothing when the input is empty, and keys beyond six
  // characters are dropped, so "123456\b7" ends as "123457".
  const std::vector<Case> cases = {
      {1, "1234567", "123456"},
      {1, "\b\b12a\bB3", "13"},
      {0, "abC9z\x1b", "abz"},
      {1, "123456\b7", "123457"},
      {2, "a1", ""},
  };
  for (const Case& c : cases) {
    TMessageBox box(0);
    box.SetBackground(31);
    box.BeginInput(10, 10, c.Mode);
    for (char k : c.Keys) box.KeyPress(k);
    EXPECT_EQ(box.Input.Text, c.Text) << c.Keys;
    EXPECT_EQ(box.Input.Length, int32_t(c.Text.size()));
    EXPECT_FALSE(box.IsDone());
  }
}

TEST_F(TextsTest, EnterOkAndCancelGiveTheAnswersOfEachKindOfBox) {
  enum Kind { Information, Question, Input };
  enum Action { Enter, Ok, Cancel, Escape, Elsewhere };
  struct Case {
    Kind K;
    Action A;
    bool Done, Accepted;
    std::string Result;
  };
  // An Information box has Cancel hidden, so pressing there does nothing. A Question box answers
  // Cancel as not accepted and ignores Escape. In an Input box, Enter finishes without accepting
  // but keeps "42", OK accepts "42", Cancel gives an empty result, and a press elsewhere does
  // nothing.
  const std::vector<Case> cases = {
      {Information, Enter, true, true, ""},    {Information, Ok, true, true, ""},
      {Information, Cancel, false, false, ""}, {Question, Enter, true, true, ""},
      {Question, Ok, true, true, ""},          {Question, Cancel, true, false, ""},
      {Question, Escape, false, false, ""},    {Input, Enter, true, false, "42"},
      {Input, Ok, true, true, "42"},           {Input, Cancel, true, false, ""},
      {Input, Elsewhere, false, false, ""},
  };
  for (const Case& c : cases) {
    TMessageBox box(0);
    box.SetBackground(31);
    box.SetActive(true);
    if (c.K == Question) box.EnableCancel();
    box.Center();
    if (c.K == Input) box.BeginInput(470, 309, 1);
    // The box is drawn once, so that its buttons have hit areas.
    box.Draw();
    // These two keys reach the text only in the Input case; the other boxes have no input to type
    // into.
    box.KeyPress('4');
    box.KeyPress('2');
    const TPoint ok{box.OkButton->X + 1, box.OkButton->Y + 1};
    const TPoint cancel{box.CancelButton->X + 1, box.CancelButton->Y + 1};
    switch (c.A) {
      case Enter:
        box.KeyPress(13);
        break;
      case Ok:
        box.MouseDown(ok);
        break;
      case Cancel:
        box.MouseDown(cancel);
        break;
      case Escape:
        box.KeyPress(27);
        break;
      case Elsewhere:
        box.MouseDown({0, 0});
        break;
    }
    const std::string what = std::to_string(c.K) + "/" + std::to_string(c.A);
    EXPECT_EQ(box.IsDone(), c.Done) << what;
    EXPECT_EQ(box.IsAccepted(), c.Accepted) << what;
    EXPECT_EQ(box.GetResult(), c.Result) << what;
    // A box that is done is also made inactive.
    EXPECT_EQ(box.Active, !c.Done) << what;
    if (c.K == Input && !c.Done) {
      EXPECT_EQ(box.Input.Text, "42");
    }
  }
}

TEST_F(TextsTest, PressesBeforeTheFirstDrawAndKeysAfterTheAnswer) {
  TMessageBox box(0);
  box.SetBackground(31);
  box.Center();
  const TPoint ok{box.OkButton->X + 1, box.OkButton->Y + 1};
  box.MouseDown(ok);
  EXPECT_FALSE(box.IsDone()) << "the OK button has no hit area before the first draw";

  TMessageBox input(0);
  input.SetBackground(31);
  input.Center();
  input.BeginInput(470, 309, 1);
  // Enter on an empty input finishes the box with an empty result.
  input.KeyPress(13);
  EXPECT_TRUE(input.IsDone());
  EXPECT_EQ(input.GetResult(), "");
  input.KeyPress('7');
  input.KeyPress(13);
  EXPECT_EQ(input.GetResult(), "7") << "keys still reach a box that is done until its owner frees it";
  input.Draw();
  // Drawing gives OK its hit area, yet the press is still refused, because the box is already
  // done.
  input.MouseDown({input.OkButton->X + 1, input.OkButton->Y + 1});
  EXPECT_FALSE(input.IsAccepted()) << "a box that is done takes no presses";
}

}  // namespace
}  // namespace shell
