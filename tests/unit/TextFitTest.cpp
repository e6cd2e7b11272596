// How texts are fitted to their boxes: shrinking keeps words whole, a floor keeps a label
// readable, and texts of one size group are laid out at one size.
#include <gtest/gtest.h>

#include <string>

#include "engine/Graphics.h"
#include "engine/Scene.h"
#include "engine/TextLayout.h"
#include "engine/TextRasterizer.h"

using namespace engine;

namespace {

Text* Label(Node* parent, const std::string& name, const std::string& text, Vec2 size, float fontSize) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

TextRasterizer::Layout Arrange(TextRasterizer& r, const Text& t) {
    return ArrangeText(r, t, t.GetNode()->LocalRect(), 1, 0);
}

TEST(TextFit, ShrinkingKeepsWordsWholeAndSplitsOnlyAtTheFloor) {
    TextRasterizer r;
    Scene scene;
    // At 80 the word is wider than the box: wrapping alone would split it.
    Text* label = Label(scene.Canvas(), "BallsLeft", "Осталось 27", {220, 240}, 80);
    label->wrap = true;
    auto shrunk = Arrange(r, *label);
    EXPECT_FALSE(shrunk.brokenWord);
    EXPECT_LT(shrunk.style.pixelSize, 80);
    for (const std::string& line : shrunk.lines) EXPECT_TRUE(line == "Осталось" || line == "27") << line;

    label->autoShrink = false;
    EXPECT_TRUE(Arrange(r, *label).brokenWord) << "without shrinking there is nothing else to do";

    label->autoShrink = true;
    label->minFontSize = 70;  // the floor is above the size at which the word fits whole
    auto floored = Arrange(r, *label);
    EXPECT_EQ(floored.style.pixelSize, 70);
    EXPECT_TRUE(floored.brokenWord);
}

TEST(TextFit, AOneLineLabelStopsShrinkingAtItsFloor) {
    TextRasterizer r;
    Scene scene;
    Text* label = Label(scene.Canvas(), "Privacy", "Конфиденциальность", {260, 110}, 54);
    label->wrap = false;
    const int free = Arrange(r, *label).style.pixelSize;
    label->minFontSize = 30;
    const auto floored = Arrange(r, *label);
    ASSERT_LT(free, 30) << "the label must need more than its floor for this case to mean anything";
    EXPECT_EQ(floored.style.pixelSize, 30);
    EXPECT_EQ(floored.lines.size(), 1u);
    EXPECT_GT(floored.width, 260) << "past the floor the line runs over instead of shrinking";
}

TEST(TextFit, TextsOfOneSizeGroupShareTheSizeTheLongestNeeds) {
    TextRasterizer r;
    Scene scene;
    Node* pair = scene.Canvas()->AddChild("Buttons");
    Text* terms = Label(pair, "Terms", "Условия", {300, 110}, 54);
    Text* privacy = Label(pair, "Privacy", "Конфиденциальность", {300, 110}, 54);
    for (Text* t : {terms, privacy}) t->wrap = false;
    const int alone = Arrange(r, *terms).style.pixelSize;
    const int longest = Arrange(r, *privacy).style.pixelSize;
    ASSERT_LT(longest, alone);

    const std::string ungrouped = SizeGroupKey(*terms);
    terms->sizeGroup = privacy->sizeGroup = pair;
    EXPECT_EQ(Arrange(r, *terms).style.pixelSize, longest);
    EXPECT_EQ(Arrange(r, *privacy).style.pixelSize, longest);

    // The renderer keys a grouped text's picture on its partners too, so a partner's new
    // text lays it out again.
    const std::string grouped = SizeGroupKey(*terms);
    EXPECT_NE(grouped, ungrouped);
    privacy->text = "Политика";
    EXPECT_NE(SizeGroupKey(*terms), grouped);
    EXPECT_GT(Arrange(r, *terms).style.pixelSize, longest);

    // A hidden partner does not hold the others down.
    privacy->text = "Конфиденциальность";
    privacy->GetNode()->SetActive(false);
    EXPECT_EQ(Arrange(r, *terms).style.pixelSize, alone);

    // A copy of the pair forms its own group.
    privacy->GetNode()->SetActive(true);
    Node* copy = pair->Clone(scene.Canvas());
    auto* copiedTerms = copy->Find("Terms")->GetComponent<Text>();
    EXPECT_EQ(copiedTerms->sizeGroup, copy);
    copy->Find("Privacy")->GetComponent<Text>()->text = "Правила";
    EXPECT_GT(Arrange(r, *copiedTerms).style.pixelSize, longest);
    EXPECT_EQ(Arrange(r, *terms).style.pixelSize, longest);
}

}  // namespace
