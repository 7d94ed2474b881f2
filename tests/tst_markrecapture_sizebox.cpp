/*
 * Drives the two catch-size boxes bd01 and Text1 with key, clipboard, menu and input-method events
 * and compares the text, clipboard and warnings that result. A test builds a fresh Run, puts a box
 * into its start state, and then creates a MessageBoxWatcher, whose list shows which warnings the
 * events caused. Expected results come from table rows read by the test of the same name, except
 * in the fuzz test, which checks general rules after every random event. Key sequences are written
 * as plain strings, split into tokens by keys() and sent one by one by press(). The clipboard is
 * shared by the whole application and outlives a Run, so a test fills it before relying on it.
 */
#include "catches.h"
#include "catchsizebox.h"
#include "markrecapturewindow.h"
#include "messageboxwatcher.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <random>

namespace {

// The two leading blanks belong to the expected text: texts() hands the box text on untrimmed, so
// the comparison is exact.
const QString kZeroSize = QStringLiteral("  注意：捕蝶数不能 0 只！");
const QString kMaxSize = QStringLiteral("  注意：捕蝶数最大值为72只！");

// A loaded window with the objects it is built from. Members are initialised in the order of their
// declaration, not of the initialiser list, so random must stay before services and services
// before window. Destruction runs the other way, window first.
struct Run {
    // Both arguments for random are constants, so nothing passed in here differs from one Run to
    // the next.
    Run() : random(17, [] { return quint64(6); }), services{random, {}, {}}, window(services) {
        // A QVERIFY here would merely return from the constructor and let the caller go on with a
        // window that did not load; qFatal ends the program.
        if (!window.load())
            qFatal("the window did not load");
    }
    RandomSource random;
    WindowServices services;
    标志重捕法 window;
};

// Splits "<DEL>5a" into the keys "<DEL>", "5", "a".
QStringList keys(const QString &sequence) {
    // Every < in a sequence needs its >, because the position found is used as it comes. A <
    // therefore can't be sent as a character of its own.
    QStringList tokens;
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == u'<') {
            const qsizetype end = sequence.indexOf(u'>', i);
            tokens << sequence.mid(i, end - i + 1);
            // Leaves i on the closing bracket so that the loop's ++i steps past it. In "<DEL>5a"
            // end is 4, mid(0, 5) takes the name, and the next round starts at 5 with "5".
            i = end;
        } else {
            tokens << sequence.mid(i, 1);
        }
    }
    return tokens;
}

// One real key event for a token: a character, or a named key such as <S-DEL> (Shift+Delete).
void press(QWidget *box, const QString &token) {
    // Built once, on the first call. A new key name needs an entry here before a row can use it.
    static const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
        {"<BS>", {Qt::Key_Backspace, Qt::NoModifier}},     {"<DEL>", {Qt::Key_Delete, Qt::NoModifier}},
        {"<LEFT>", {Qt::Key_Left, Qt::NoModifier}},        {"<RIGHT>", {Qt::Key_Right, Qt::NoModifier}},
        {"<HOME>", {Qt::Key_Home, Qt::NoModifier}},        {"<END>", {Qt::Key_End, Qt::NoModifier}},
        {"<ENTER>", {Qt::Key_Enter, Qt::NoModifier}},      {"<RETURN>", {Qt::Key_Return, Qt::NoModifier}},
        {"<ESC>", {Qt::Key_Escape, Qt::NoModifier}},       {"<S-DEL>", {Qt::Key_Delete, Qt::ShiftModifier}},
        {"<S-INS>", {Qt::Key_Insert, Qt::ShiftModifier}},  {"<S-LEFT>", {Qt::Key_Left, Qt::ShiftModifier}},
        {"<S-RIGHT>", {Qt::Key_Right, Qt::ShiftModifier}}, {"<S-HOME>", {Qt::Key_Home, Qt::ShiftModifier}},
        {"<C-V>", {Qt::Key_V, Qt::ControlModifier}},       {"<C-X>", {Qt::Key_X, Qt::ControlModifier}},
        {"<C-A>", {Qt::Key_A, Qt::ControlModifier}},       {"<C-Z>", {Qt::Key_Z, Qt::ControlModifier}},
    };
    // keys() makes one-character tokens for plain characters, so anything longer must be a
    // bracketed name.
    if (token.size() > 1) {
        // Key_unknown stands for a missing entry. Stopping there keeps a misspelt name in a row
        // from passing as a key that had no effect.
        const auto key = named.value(token, {Qt::Key_unknown, Qt::NoModifier});
        if (key.first == Qt::Key_unknown)
            qFatal("unknown key %s", qPrintable(token));
        QTest::keyClick(box, key.first, key.second);
    } else {
        // toLatin1() gives 0 for a character outside Latin-1, so a sequence can't type Chinese or
        // full-width characters; those reach a box through the clipboard or an input-method event.
        QTest::keyClick(box, token[0].toLatin1());
    }
}

void pressAll(QWidget *box, const QString &sequence) {
    for (const QString &token : keys(sequence))
        press(box, token);
}

// A wrong title or icon is logged, and the text still goes into the list, so the callers'
// comparisons cover the texts, their number and their order.
QStringList texts(const QList<SeenBox> &boxes) {
    QStringList seen;
    for (const SeenBox &box : boxes) {
        if (box.title != QStringLiteral("Ostrel提醒您") || box.icon != QMessageBox::Information)
            qWarning("not a warning box: %s", qPrintable(box.title));
        seen << box.text;
    }
    return seen;
}

} // namespace

// Qt Test runs a slot once per row of the _data slot that bears its name. The class has no fields:
// a test's window lives in its own Run, so rows don't inherit box contents from one another.
class TestSizeBoxes : public QObject {
    Q_OBJECT
private slots:
    void keyFilter_data();
    void keyFilter();
    void contextMenuCutAndPaste();
    void inputMethodText_data();
    void inputMethodText();
    void changeRule_data();
    void changeRule();
    void everySizeStays();
    void textStandsBeforeItsWarning();
    void lockedBoxesIgnoreTyping();
    void fuzz_data();
    void fuzz();
};

// The last two columns are the expected results. "x" on the clipboard is a marker: still finding
// it afterwards proves that the keys copied or cut nothing.
void TestSizeBoxes::keyFilter_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selectFrom"); // -1: cursor at the end, no selection
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::newRow("letters, blanks, punctuation") << "2" << -1 << 0 << "x"
                                                  << "aZ -.+"
                                                  << "2"
                                                  << "x";
    QTest::newRow("Backspace") << "28" << -1 << 0 << "x"
                               << "<BS>"
                               << "28"
                               << "x";
    QTest::newRow("Enter, Return, Escape") << "28" << -1 << 0 << "x"
                                           << "<ENTER><RETURN><ESC>"
                                           << "28"
                                           << "x";
    QTest::newRow("Ctrl+V") << "2" << -1 << 0 << "5"
                            << "<C-V>"
                            << "2"
                            << "5";
    // The whole text is selected, so a cut that got through would leave an empty box and "28" on
    // the clipboard.
    QTest::newRow("Ctrl+X") << "28" << 0 << 2 << "x"
                            << "<C-X>"
                            << "28"
                            << "x";
    // Had Ctrl+A selected the text, the 5 would have replaced it and left "5" instead of "25".
    QTest::newRow("Ctrl+A selects nothing") << "2" << -1 << 0 << "x"
                                            << "<C-A>5"
                                            << "25"
                                            << "x";
    // The 3 replaces the selected 28, which gives undo something to bring back; "3" shows that it
    // did not.
    QTest::newRow("Ctrl+Z") << "28" << 0 << 2 << "x"
                            << "3<C-Z>"
                            << "3"
                            << "x";
    QTest::newRow("digits") << "" << -1 << 0 << "x"
                            << "12"
                            << "12"
                            << "x";
    // The box is full at two characters. The next row shows that replacing a selection still works
    // then, since the 3 first takes the place of both digits.
    QTest::newRow("a third digit") << "28" << -1 << 0 << "x"
                                   << "5"
                                   << "28"
                                   << "x";
    QTest::newRow("typing over a selection") << "28" << 0 << 2 << "x"
                                             << "35"
                                             << "35"
                                             << "x";
    // A selection of length 0 just places the cursor, here in front of the 2, so Delete removes
    // the 2 and leaves "8".
    QTest::newRow("Delete") << "28" << 0 << 0 << "x"
                            << "<DEL>"
                            << "8"
                            << "x";
    // From the end the cursor goes 2, 1, 0, 1, so Delete takes the 8.
    QTest::newRow("arrows and Delete") << "28" << -1 << 0 << "x"
                                       << "<LEFT><LEFT><RIGHT><DEL>"
                                       << "2"
                                       << "x";
    // "15" proves that the cursor moved: without Home the 1 would follow the 5 and give "51".
    QTest::newRow("Home") << "" << -1 << 0 << "x"
                          << "5<HOME>1"
                          << "15"
                          << "x";
    QTest::newRow("End") << "" << -1 << 0 << "x"
                         << "1<HOME><END>5"
                         << "15"
                         << "x";
    QTest::newRow("Shift+Delete cuts") << "28" << 1 << 1 << "x"
                                       << "<S-DEL>"
                                       << "2"
                                       << "8";
    QTest::newRow("Shift+Insert pastes") << "2" << -1 << 0 << "5"
                                         << "<S-INS>"
                                         << "25"
                                         << "5";
    QTest::newRow("a paste is cut to two characters") << "" << -1 << 0 << "345"
                                                      << "<S-INS>"
                                                      << "34"
                                                      << "345";
}

void TestSizeBoxes::keyFilter() {
    QFETCH(QString, start);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, sequence);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    Run run;
    CatchSizeBox *box = run.window.bd01;
    box->setText(start);
    if (selectFrom < 0)
        box->end(false);
    else
        box->setSelection(selectFrom, selectLength);
    QApplication::clipboard()->setText(clipboard);
    // Created after the start text is set, so that its list belongs to the keys alone.
    MessageBoxWatcher watcher;
    pressAll(box, sequence);
    QCOMPARE(box->text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestSizeBoxes::contextMenuCutAndPaste() {
    Run run;
    CatchSizeBox *box = run.window.Text1;
    // The caller owns a menu from createStandardContextMenu(), and reset() deletes the previous
    // one when the second is made.
    std::unique_ptr<QMenu> menu;
    auto action = [&](const char *name) {
        // Compares just the beginning, because Qt may append a shortcut to an action's text. The &
        // is part of the name, and the menu must be untranslated for a match.
        for (QAction *found : menu->actions())
            if (found->text().startsWith(QLatin1String(name)))
                return found;
        qFatal("no %s in the context menu", name);
    };
    MessageBoxWatcher watcher;
    // Selects the second character of the text the window loads with. The checks below expect that
    // text to be 48: the cut leaves "4" and puts "8" on the clipboard.
    box->setSelection(1, 1);
    menu.reset(box->createStandardContextMenu());
    action("Cu&t")->trigger();
    QCOMPARE(box->text(), QStringLiteral("4"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("8"));
    QApplication::clipboard()->setText(QStringLiteral("5"));
    box->end(false);
    // A standard menu decides at creation which actions are enabled, and triggering a disabled one
    // does nothing. So the clipboard is filled first and the menu is built anew for Paste.
    menu.reset(box->createStandardContextMenu());
    action("&Paste")->trigger();
    QCOMPARE(box->text(), QStringLiteral("45"));
    QVERIFY(watcher.boxes.isEmpty());
}

// The box holds "2" before the commit, so an accepted text shows up behind it and a refused one
// leaves "2".
void TestSizeBoxes::inputMethodText_data() {
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("text");
    QTest::newRow("a digit") << "5"
                             << "25";
    QTest::newRow("a letter") << "a"
                              << "2";
    QTest::newRow("a Chinese character") << "只"
                                         << "2";
    // Unicode counts this character as a digit, so a test with QChar::isDigit() would let it in;
    // just 0 to 9 are wanted.
    QTest::newRow("a full-width digit") << "５"
                                        << "2";
    // A mixed commit is refused as a whole: the 5 is not picked out to make "25".
    QTest::newRow("digit and letter") << "5a"
                                      << "2";
}

void TestSizeBoxes::inputMethodText() {
    QFETCH(QString, commit);
    QFETCH(QString, text);
    Run run;
    CatchSizeBox *box = run.window.bd01;
    box->setText(QStringLiteral("2"));
    // No preedit text, just a commit. Such text comes without a key press, so a filter on key
    // events alone would not see it.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(commit);
    // sendEvent() delivers before it returns, so the text can be read at once.
    QApplication::sendEvent(box, &event);
    QCOMPARE(box->text(), text);
}

// The rule under test: a text that begins with 0 becomes 28, a number above 72 becomes 72, and
// both give one warning. An empty box and the sizes from 1 to 72 stay as they are.
void TestSizeBoxes::changeRule_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selectFrom"); // -1: cursor at the end
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("warnings");
    const QStringList none;
    QTest::newRow("0 over the whole of bd01") << "bd01"
                                              << "28" << 0 << 2 << "0"
                                              << "28" << QStringList{kZeroSize};
    QTest::newRow("0 over the whole of Text1: 28, not 48") << "Text1"
                                                           << "48" << 0 << 2 << "0"
                                                           << "28" << QStringList{kZeroSize};
    QTest::newRow("0 into an empty box") << "Text1"
                                         << "" << -1 << 0 << "0"
                                         << "28" << QStringList{kZeroSize};
    // The selection covers just the 2, so typing 0 over it makes "08". The leading 0 decides,
    // although the number would be 8.
    QTest::newRow("08") << "bd01"
                        << "28" << 0 << 1 << "0"
                        << "28" << QStringList{kZeroSize};
    // Starts from 25 so that the result 28 can't be mistaken for the old text coming back.
    QTest::newRow("05") << "bd01"
                        << "25" << 0 << 1 << "0"
                        << "28" << QStringList{kZeroSize};
    QTest::newRow("09") << "Text1"
                        << "29" << 0 << 1 << "0"
                        << "28" << QStringList{kZeroSize};
    QTest::newRow("98") << "bd01"
                        << "28" << 0 << 1 << "9"
                        << "72" << QStringList{kMaxSize};
    QTest::newRow("73") << "Text1"
                        << "7" << -1 << 0 << "3"
                        << "72" << QStringList{kMaxSize};
    // The 8 alone is a good size and passes silently; the 0 then makes 80, hence a single warning.
    QTest::newRow("80 typed") << "bd01"
                              << "" << -1 << 0 << "80"
                              << "72" << QStringList{kMaxSize};
    QTest::newRow("99 pasted") << "bd01"
                               << "" << -1 << 0 << "<S-INS>"
                               << "72" << QStringList{kMaxSize};
    // A 0 in second place is an ordinary digit, and 70 is within the limit.
    QTest::newRow("70 stays") << "bd01"
                              << "7" << -1 << 0 << "0"
                              << "70" << none;
    QTest::newRow("7 stays") << "Text1"
                             << "" << -1 << 0 << "7"
                             << "7" << none;
    QTest::newRow("72 stays") << "Text1"
                              << "" << -1 << 0 << "72"
                              << "72" << none;
    QTest::newRow("emptied: no warning while typing") << "bd01"
                                                      << "28" << 0 << 2 << "<DEL>"
                                                      << "" << none;
    // Delete acts at the start of "20" and leaves "0". The rule thus follows the text, whatever
    // key changed it.
    QTest::newRow("Delete leaves a 0") << "bd01"
                                       << "20" << 0 << 0 << "<DEL>"
                                       << "28" << QStringList{kZeroSize};
}

void TestSizeBoxes::changeRule() {
    QFETCH(QString, box);
    QFETCH(QString, start);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, sequence);
    QFETCH(QString, text);
    QFETCH(QStringList, warnings);
    Run run;
    // The row's name must be the object name of a size box in the window, since the pointer is
    // used right away.
    auto *sizeBox = run.window.findChild<CatchSizeBox *>(box);
    sizeBox->setText(start);
    if (selectFrom < 0)
        sizeBox->end(false);
    else
        sizeBox->setSelection(selectFrom, selectLength);
    // Serves the row that pastes; the other sequences hold no clipboard key.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    MessageBoxWatcher watcher;
    pressAll(sizeBox, sequence);
    QCOMPARE(sizeBox->text(), text);
    QCOMPARE(texts(watcher.boxes), warnings);
}

// Types every allowed size into both boxes of one window. Two-digit sizes pass through their first
// digit, such as 7 on the way to 72, so that step must not be corrected either.
void TestSizeBoxes::everySizeStays() {
    Run run;
    MessageBoxWatcher watcher;
    for (CatchSizeBox *box : {run.window.bd01, run.window.Text1}) {
        for (int size = 1; size <= 72; ++size) {
            box->selectAll();
            // Empties the box before the digits arrive, so this also shows that a briefly empty
            // box brings no warning.
            press(box, QStringLiteral("<DEL>"));
            pressAll(box, QString::number(size));
            QCOMPARE(box->text(), QString::number(size));
        }
    }
    QVERIFY(watcher.boxes.isEmpty());
}

void TestSizeBoxes::textStandsBeforeItsWarning() {
    // Code that sets the text runs the rule as well; the corrected size is set, and the nested run
    // has found it good, before the warning opens. The rule is connected first, so this watch sees
    // the nested change before the one that caused it.
    Run run;
    // Must exist before the first setText(), because the watch below reads how many warnings it
    // has seen.
    MessageBoxWatcher watcher;
    QStringList seen;
    QObject::connect(run.window.bd01, &QLineEdit::textChanged, [&](const QString &text) {
        seen << QStringLiteral("%1 with %2 warnings").arg(text).arg(watcher.boxes.size());
    });
    run.window.bd01->setText(QStringLiteral("0"));
    run.window.bd01->setText(QStringLiteral("99"));
    // Setting "0" makes the rule set "28", which is reported with no warning yet. After the
    // warning the outer signal reaches the watch, still carrying "0", now with one. "99" repeats
    // this with "72", counting from one to two.
    QCOMPARE(seen, (QStringList{"28 with 0 warnings", "0 with 1 warnings", "72 with 1 warnings",
                                "99 with 2 warnings"}));
    QCOMPARE(texts(watcher.boxes), (QStringList{kZeroSize, kMaxSize}));
}

void TestSizeBoxes::lockedBoxesIgnoreTyping() {
    Run run;
    标志重捕法 &w = run.window;
    // The presses must come in this order, as a catch needs a population. The two QVERIFY lines
    // confirm that both boxes are locked before the typing means anything.
    w.Command1->click();
    w.Command2->click();
    w.Command3->click();
    QVERIFY(w.bd01->isReadOnly());
    QVERIFY(w.Text1->isReadOnly());
    // A 0 that slipped in would be corrected with a warning, so both checks below would notice it.
    QApplication::clipboard()->setText(QStringLiteral("0"));
    MessageBoxWatcher watcher;
    for (CatchSizeBox *box : {w.bd01, w.Text1}) {
        const QString before = box->text();
        box->selectAll();
        pressAll(box, QStringLiteral("0<S-INS>9<DEL><BS>"));
        // Selected afresh so that Shift+Delete has a text to cut, whatever the earlier keys did to
        // the selection.
        box->selectAll();
        press(box, QStringLiteral("<S-DEL>"));
        QCOMPARE(box->text(), before);
    }
    QVERIFY(watcher.boxes.isEmpty());
}

// The seeds are fixed, so a failing event number can be reached again. The row without pastes is
// held to a stricter rule on what the boxes may contain.
void TestSizeBoxes::fuzz_data() {
    QTest::addColumn<bool>("pastes");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("typing, deleting and selecting") << false << 20240611u;
    QTest::newRow("with cut and paste of short texts") << true << 77031u;
}

void TestSizeBoxes::fuzz() {
    QFETCH(bool, pastes);
    QFETCH(unsigned, seed);
    std::mt19937 gen(seed);
    // Gives 0 to n - 1, so n must be at least 1. All choices draw from gen, and adding or moving a
    // call changes every later event.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(gen)); };
    // 7 and 2 are listed twice, which makes texts near the limit of 72 more likely.
    const QStringList typing{"0",       "1",     "2",     "3",        "4",         "5",       "6",
                             "7",       "8",     "9",     "7",        "2",         "a",       " ",
                             "-",       "<BS>",  "<DEL>", "<LEFT>",   "<RIGHT>",   "<HOME>",  "<END>",
                             "<ENTER>", "<C-V>", "<C-A>", "<S-LEFT>", "<S-RIGHT>", "<S-HOME>"};
    const QString pasteChars = QStringLiteral("0123456789a -.+只");
    // Matches an empty box or one or two digits without a leading 0. That still admits 73 to 99,
    // so the check below adds the limit.
    const QRegularExpression typedSize(QStringLiteral("^([1-9][0-9]?)?$"));

    Run run;
    标志重捕法 &w = run.window;
    MessageBoxWatcher watcher;
    for (int event = 0; event < 1500; ++event) {
        CatchSizeBox *box = pick(2) == 0 ? w.bd01 : w.Text1;
        const QString before = box->text();
        // Read before the event, because a button press can change whether the box is locked.
        const bool locked = box->isReadOnly();
        const qsizetype warningsBefore = watcher.boxes.size();
        const int firstCatchBefore = w.List2->count();
        const int rowsBefore = w.List4->count();
        QString what;
        // Out of 20, the values 0 to 2 press a button. With pastes 3 cuts and 4 and 5 paste,
        // leaving 14 for typing; without pastes 3 to 19 all type.
        const int kind = pick(20);
        if (kind == 0) {
            what = QStringLiteral("初始化");
            w.Command1->click();
        } else if (kind == 1) {
            what = QStringLiteral("第一次捕蝶");
            w.Command2->click();
        } else if (kind == 2) {
            what = QStringLiteral("第二次捕蝶");
            w.Command3->click();
        } else if (pastes && kind <= 5) {
            if (kind == 3) {
                what = QStringLiteral("<S-DEL>");
            } else {
                QString clip;
                // Up to three characters, so the clipboard may be empty or hold more than a box
                // can take.
                for (int n = pick(4); n > 0; --n)
                    clip += pasteChars[pick(int(pasteChars.size()))];
                QApplication::clipboard()->setText(clip);
                what = QStringLiteral("<S-INS> of \"%1\"").arg(clip);
            }
            press(box, kind == 3 ? QStringLiteral("<S-DEL>") : QStringLiteral("<S-INS>"));
        } else {
            what = typing[pick(int(typing.size()))];
            press(box, what);
        }
        const QString context = QStringLiteral("event %1: %2 into %3 \"%4\" gives \"%5\"")
                                    .arg(event)
                                    .arg(what, box->objectName(), before, box->text());
        QVERIFY2(watcher.boxes.size() - warningsBefore <= 1, qPrintable(context));
        // Both boxes are checked, since a button may have changed the one that was not picked.
        // Pasted text can contain letters, blanks or signs, so in that row just the length is
        // tested.
        for (CatchSizeBox *b : {w.bd01, w.Text1}) {
            QVERIFY2(b->text().size() <= 2, qPrintable(context));
            if (!pastes)
                QVERIFY2(typedSize.match(b->text()).hasMatch() && b->text().toInt() <= 72,
                         qPrintable(context));
        }
        // Button presses are exempt: the lock is about keys and the clipboard.
        if (locked && kind > 2)
            QVERIFY2(box->text() == before, qPrintable(context));
        // A catch that ran took a size from 1 to 72, as its box reads it.
        if (kind == 1 && firstCatchBefore == 0 && w.List2->count() > 0) {
            QVERIFY2(w.List2->count() <= 72, qPrintable(context));
            // The list went from empty to filled, so this press made the catch, and its size must
            // be what catchSize() reads from bd01.
            QVERIFY2(w.List2->count() == catchSize(w.bd01->text()), qPrintable(context));
        }
        if (kind == 2) {
            QVERIFY2(w.List4->count() - rowsBefore <= 1, qPrintable(context));
            // A new row in List4 is the sign that a second catch took place; without one, List3
            // may still hold an earlier catch.
            if (w.List4->count() > rowsBefore) {
                QVERIFY2(w.List3->count() >= 1 && w.List3->count() <= 72, qPrintable(context));
                QVERIFY2(w.List3->count() == catchSize(w.Text1->text()), qPrintable(context));
            }
        }
    }
}

// Supplies main() with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSizeBoxes)
#include "tst_markrecapture_sizebox.moc"
