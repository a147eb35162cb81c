// Drop-downs, input fields and toggles, driven through pointer and key events.
#include "engine/ui/ui_test_hook.h"
#include "tests/engine/ui/ui_test_util.h"

namespace sortie::ui::uitest {
namespace {

// Drives the controls the way a player would, by finding where an element is on the screen and
// sending pointer events there. A control that is covered or misplaced therefore fails the test.
class Controls : public UiFixture {
protected:
    // Press and release at one point, with no frame between them, make up a click.
    void ClickAt(Vec2 at) {
        ui().PointerDown(kMousePointerId, at);
        ui().PointerUp(kMousePointerId, at);
    }
    Vec2 CentreOf(GameObject& go) {
        Vec2 c;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(ui().ElementScreenCenter(*go.GetComponent<RectTransform>(), c));
        return c;
    }
    // Finds an entry of the open list by the start of its object's name, such as "Item 1: ". The
    // colon is part of the prefix, so index 1 does not match "Item 10: ". Gives null when the list
    // is closed or has no such entry.
    GameObject* Item(Dropdown& dd, int index) {
        if (!dd.list()) return nullptr;
        const std::string prefix = "Item " + std::to_string(index) + ": ";
        for (RectTransform* rt : dd.list()->GetComponentsInChildren<RectTransform>())
            if (rt->gameObject().name().rfind(prefix, 0) == 0) return &rt->gameObject();
        return nullptr;
    }
};

TEST_F(Controls, DropdownOpensAListOfOptionsAndReportsTheChosenOne) {
    Dropdown* dd =
        CreateDropdown(&canvasObject->transform(), "Region", {"Europe", "Asia", "America"});
    dd->GetComponent<RectTransform>()->anchoredPosition = {0, 150};
    std::vector<int> changes;
    dd->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    world.Frame(0.02f);  // Start shows the caption
    EXPECT_EQ(dd->captionText->text, "Europe");
    ClickAt(CentreOf(dd->gameObject()));
    ASSERT_TRUE(dd->isExpanded());
    GameObject* asia = Item(*dd, 1);
    ASSERT_NE(asia, nullptr);
    // The entries show the option texts, top to bottom, with the current one checked.
    EXPECT_EQ(asia->GetComponentInChildren<Text>()->text, "Asia");
    // Screen y grows upwards, so the first entry has the larger value.
    EXPECT_GT(CentreOf(*Item(*dd, 0)).y, CentreOf(*asia).y);
    EXPECT_TRUE(Item(*dd, 0)->GetComponent<Toggle>()->isOn);
    EXPECT_FALSE(asia->GetComponent<Toggle>()->isOn);
    // The list is drawn above everything else on the canvas and takes the click.
    EXPECT_TRUE(ui().TopMostHit(CentreOf(*asia))->transform().IsChildOf(asia->transform()));
    ClickAt(CentreOf(*asia));
    EXPECT_EQ(dd->value, 1);
    EXPECT_EQ(dd->captionText->text, "Asia");
    // One notification, carrying the new index.
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_FALSE(dd->isExpanded());
    // The drop-down counts as closed at once, while the list object is looked for only after a
    // frame has run.
    world.Frame(0.02f);
    EXPECT_EQ(world.Find("Canvas/Dropdown List"), nullptr);
    // Choosing the option already shown changes nothing; a click outside closes the list.
    ClickAt(CentreOf(dd->gameObject()));
    ClickAt(CentreOf(*Item(*dd, 1)));
    EXPECT_EQ(changes.size(), 1u);
    ClickAt(CentreOf(dd->gameObject()));
    ASSERT_TRUE(dd->isExpanded());
    // A point near the corner of the screen, away from the list. The click closes it without
    // choosing, so the value stays 1.
    ClickAt({5, 5});
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(dd->value, 1);
}

TEST_F(Controls, HoveringADropdownEntryHighlightsIt) {
    Dropdown* dd = CreateDropdown(&canvasObject->transform(), "Region", {"Europe", "Asia"});
    dd->Show();
    GameObject* asia = Item(*dd, 1);
    ASSERT_NE(asia, nullptr);
    auto* toggle = asia->GetComponent<Toggle>();
    // No time passes in this test, so a tint that faded would not have reached the highlighted
    // colour yet.
    toggle->colors.fadeDuration = 0;
    ui().PointerMove(kMousePointerId, CentreOf(*asia));
    ui().UpdateCanvases();
    EXPECT_TRUE(toggle->isPointerInside());
    const Vec4 d = toggle->targetGraphic->tint - toggle->colors.highlightedColor;
    // Colours are floats, so the test is how far apart they are and not whether they are equal.
    EXPECT_LT(glm::length(d), 1e-5f);
    // The highlight is drawn: some vertex carries the highlighted colour.
    bool drawn = false;
    // The tint above is only state. Searching the vertices shows that it reaches what is drawn,
    // and one match in the lists is enough.
    for (const auto& l : ui().BuildDrawLists())
        for (const Vertex2D& v : l.list.vertices)
            drawn |= glm::length(v.color - toggle->colors.highlightedColor) < 1e-4f;
    EXPECT_TRUE(drawn);
}

TEST_F(Controls, DropdownValueIsClampedAndSetWithoutNotifyStaysQuiet) {
    Dropdown* dd = CreateDropdown(&canvasObject->transform(), "D", {"a", "b"});
    int calls = 0;
    dd->onValueChanged.AddListener([&](int) { ++calls; });
    // There are two options, so 9 is clamped to the last index, 1.
    dd->SetValue(9);
    EXPECT_EQ(dd->value, 1);
    // Leaves out the listeners but still updates the caption. The single call counted below comes
    // from SetValue.
    dd->SetValueWithoutNotify(0);
    EXPECT_EQ(dd->captionText->text, "a");
    EXPECT_EQ(calls, 1);
    dd->ClearOptions();
    EXPECT_EQ(dd->captionText->text, "");
    dd->Show();  // no options: opens an empty list without crashing
    dd->Hide();
}

TEST_F(Controls, InputFieldTakesFocusTypedTextAndSubmits) {
    InputField* f = CreateInputField(&canvasObject->transform(), "Nickname", "Enter a name");
    std::vector<std::string> changed, ended, submitted;
    f->onValueChanged.AddListener([&](const std::string& t) { changed.push_back(t); });
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    f->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
    ui().TextInput("ignored");  // not focused yet
    EXPECT_EQ(f->text, "");
    ClickAt(CentreOf(f->gameObject()));
    ASSERT_TRUE(f->isFocused());
    ui().TextInput("Ab");
    // One character, é, stored as two bytes in UTF-8. The keys below have to treat it as one.
    ui().TextInput("\xC3\xA9");
    EXPECT_EQ(f->text, "Ab\xC3\xA9");
    // The caret moves left over both bytes of é and stands after "b", which Backspace then
    // removes. Moving by single bytes would put the caret inside the character and break the text.
    ui().KeyDown(UiKey::Left);
    ui().KeyDown(UiKey::Backspace);
    EXPECT_EQ(f->text, "A\xC3\xA9");
    // The visible text and the placeholder follow the field's own text when the canvases are
    // updated, so this comes before they are checked.
    ui().UpdateCanvases();
    EXPECT_EQ(f->textComponent->text, "A\xC3\xA9");
    EXPECT_FALSE(f->placeholder->enabled());
    // Return submits, ends the edit and gives up the focus, so both lists below get the final text
    // once.
    ui().KeyDown(UiKey::Return);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(submitted, std::vector<std::string>{"A\xC3\xA9"});
    EXPECT_EQ(ended, std::vector<std::string>{"A\xC3\xA9"});
    // One change per typed chunk and per edit.
    EXPECT_EQ(changed, (std::vector<std::string>{"Ab", "Ab\xC3\xA9", "A\xC3\xA9"}));
}

TEST_F(Controls, InputFieldEscapeRestoresAndClickingElsewhereEndsTheEdit) {
    InputField* f = CreateInputField(&canvasObject->transform(), "Field", "");
    // Set before the edit begins, so this is the text that Escape goes back to.
    f->SetText("keep");
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    f->ActivateInputField();
    ui().TextInput("!!");
    // Escape drops the typed "!!" but still ends the edit, so listeners are told "keep".
    ui().KeyDown(UiKey::Escape);
    EXPECT_EQ(f->text, "keep");
    f->ActivateInputField();
    // Activating the field puts typing at the end of the text, so "keep" becomes "keeper".
    ui().TextInput("er");
    // Losing the focus to a click elsewhere keeps the typed text, unlike Escape.
    ClickAt({3, 3});  // empty space
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"keep", "keeper"}));
}

struct ContentCase {
    ContentType type;
    // Counted in characters and not bytes, with 0 for no limit.
    int limit;
    const char* typed;
    const char* expected;
    // What the field displays, or null where the row does not check it.
    const char* shown;
};

TEST_F(Controls, InputFieldFiltersByContentTypeAndCharacterLimit) {
    // Characters that do not fit are dropped one by one and the rest is kept. A minus counts only
    // at the front, so "-12-3a4" gives "-1234"; a number keeps its first dot and an address its
    // first @. The limit applies to what passes the filter: "12a345" loses the letter and then
    // stops at four digits, "1234". Four é cut to three characters leave six bytes. Tabs and other
    // control characters are dropped even from standard text.
    const ContentCase cases[] = {
        {ContentType::Standard, 0, "Hi there", "Hi there", "Hi there"},
        {ContentType::Standard, 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9",
         nullptr},
        {ContentType::IntegerNumber, 0, "-12-3a4", "-1234", nullptr},
        {ContentType::DecimalNumber, 0, "3.1.4x", "3.14", nullptr},
        {ContentType::Alphanumeric, 0, "a b_c9", "abc9", nullptr},
        {ContentType::Pin, 4, "12a345", "1234", "****"},
        {ContentType::Password, 0, "pw", "pw", "**"},
        {ContentType::EmailAddress, 0, "a@b@c d", "a@bcd", nullptr},
        {ContentType::Standard, 0, "tab\there\x01", "tabhere", nullptr},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.typed);
        InputField* f = CreateInputField(&canvasObject->transform(), "F", "");
        f->contentType = c.type;
        f->characterLimit = c.limit;
        f->ActivateInputField();
        // The whole string arrives as one chunk, so the filter and the limit have to work inside
        // it.
        ui().TextInput(c.typed);
        EXPECT_EQ(f->text, c.expected);
        ui().UpdateCanvases();
        // Masking affects only the display: text above still holds the real characters, while
        // textComponent shows one star for each.
        if (c.shown) {
            EXPECT_EQ(f->textComponent->text, c.shown);
        }
        f->DeactivateInputField();
        // Removed at once, so the next row's field does not share its place with this one.
        world.DestroyImmediate(&f->gameObject());
    }
}

TEST_F(Controls, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    GameObject* g = Element("Group", {0, 0}, {10, 10});
    auto* group = g->AddComponent<ToggleGroup>();
    Toggle* a = CreateToggle(&canvasObject->transform(), "A", "a");
    Toggle* b = CreateToggle(&canvasObject->transform(), "B", "b");
    // Moved down so that the two toggles do not lie on top of each other and the click reaches b.
    b->GetComponent<RectTransform>()->anchoredPosition = {0, -100};
    a->group = group;
    b->group = group;
    // Starts b switched off without telling listeners, so that the first click turns it on.
    b->SetIsOnWithoutNotify(false);
    std::vector<bool> bChanges;
    b->onValueChanged.AddListener([&](bool on) { bChanges.push_back(on); });
    ClickAt(CentreOf(b->gameObject()));
    EXPECT_TRUE(b->isOn);
    EXPECT_FALSE(a->isOn);
    ClickAt(CentreOf(b->gameObject()));  // the only one on stays on
    EXPECT_TRUE(b->isOn);
    // The second click changed nothing, so it reported nothing either.
    EXPECT_EQ(bChanges, std::vector<bool>{true});
    // The mark of the toggle that went off is hidden through its tint, and at once, since no frame
    // has run.
    EXPECT_FLOAT_EQ(a->graphic->tint.a, 0);
}

TEST_F(Controls, TestHookClicksTypesAndChoosesByObjectPath) {
    int clicks = 0;
    Button* b = CreateButton(&canvasObject->transform(), "Play", "Play");
    b->onClick.AddListener([&] { ++clicks; });
    InputField* f = CreateInputField(&canvasObject->transform(), "Name", "");
    f->GetComponent<RectTransform>()->anchoredPosition = {0, -120};
    Dropdown* dd = CreateDropdown(&canvasObject->transform(), "Map", {"Dock", "Yard"});
    dd->GetComponent<RectTransform>()->anchoredPosition = {0, 150};
    // Actions name their target by its path from the root object. The optional last argument is
    // the text to enter or, for "choose", the option's index written as text.
    EXPECT_TRUE(HandleScriptedUiAction(world, "click", "Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(HandleScriptedUiAction(world, "submit", "Canvas/Name", "Ray"));
    EXPECT_EQ(f->text, "Ray");
    EXPECT_TRUE(HandleScriptedUiAction(world, "choose", "Canvas/Map", "1"));
    EXPECT_EQ(dd->value, 1);
    // Hold: down then up on the same control is a click.
    EXPECT_TRUE(HandleScriptedUiAction(world, "down", "Canvas/Play"));
    // Pressing alone does not count. The click comes with the release.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(HandleScriptedUiAction(world, "up", "Canvas/Play"));
    EXPECT_EQ(clicks, 2);
    // Missing objects, unknown kinds and covered controls report failure.
    EXPECT_FALSE(HandleScriptedUiAction(world, "click", "Canvas/Nope"));
    EXPECT_FALSE(HandleScriptedUiAction(world, "wave", "Canvas/Play"));
    // Made last on the canvas and large enough to lie over the button, so it takes the hit.
    // ClickUi then reports failure and does not press what a player could not reach, which leaves
    // the count at 2.
    Image* cover = CreatePanel(&canvasObject->transform(), "Cover", Vec4(0, 0, 0, 1));
    cover->rectTransform()->sizeDelta = {600, 600};
    EXPECT_FALSE(ClickUi(world, "Canvas/Play"));
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace sortie::ui::uitest
