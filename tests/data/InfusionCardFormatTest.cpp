/*
 * Checks how infusion cards are stored as text: each column is one string in which every cell is
 * closed by an '@'. The decodeColumn rows pin how a stored header column becomes the seven header
 * cells. cardRoundTrip and typedSeparatorNeverSplitsACell encode and decode whole cards.
 * spreadInjectionText splits line-broken injection text over the fourteen rows of the name column.
 */
#include "InfusionCardFormat.h"

#include <QTest>

using namespace qelvaro;

class InfusionCardFormatTest : public QObject {
    Q_OBJECT
private slots:
    void decodeColumn_data();
    void decodeColumn();
    void cardRoundTrip();
    void typedSeparatorNeverSplitsACell();
    void spreadInjectionText_data();
    void spreadInjectionText();
};

void InfusionCardFormatTest::decodeColumn_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("cells");  // the seven header cells

    QTest::newRow("complete") << u"李春华@男@45岁@2026-11-20@急性支气管炎@林志远@郑小燕@"_qs
                              << QStringList{u"李春华"_qs, u"男"_qs, u"45岁"_qs, u"2026-11-20"_qs,
                                             u"急性支气管炎"_qs, u"林志远"_qs, u"郑小燕"_qs};
    // Seven separators close seven empty cells, which compare equal to the seven null strings of
    // QStringList(7).
    QTest::newRow("all empty") << u"@@@@@@@"_qs << QStringList(7);
    QTest::newRow("empty between neighbours") << u"a@@c@@@@@"_qs
                                               << QStringList{u"a"_qs, {}, u"c"_qs, {}, {}, {}, {}};
    QTest::newRow("fewer elements: rest stays empty")
        << u"a@b@"_qs << QStringList{u"a"_qs, u"b"_qs, {}, {}, {}, {}, {}};
    // A cell counts only when an '@' closes it, so the unclosed "tail" is ignored.
    QTest::newRow("text after the last @ is dropped")
        << u"a@b@tail"_qs << QStringList{u"a"_qs, u"b"_qs, {}, {}, {}, {}, {}};
    QTest::newRow("elements beyond seven are dropped")
        << u"1@2@3@4@5@6@7@8@9@"_qs << QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs};
    QTest::newRow("no @ at all") << u"loose text"_qs << QStringList(7);
    // Cells are not trimmed: the spaces come back as typed.
    QTest::newRow("blanks are text") << u" @  @"_qs << QStringList{u" "_qs, u"  "_qs, {}, {}, {}, {}, {}};
}

void InfusionCardFormatTest::decodeColumn()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, cells);
    // The decoded container is copied into a QStringList so it can be compared with the table's
    // list.
    const auto decoded = decodeCardColumn<kInfusionHeaderCount>(stored);
    QCOMPARE(QStringList(decoded.begin(), decoded.end()), cells);
}

// A saved card reads back exactly, empty cells included, and saving it again writes the same texts.
void InfusionCardFormatTest::cardRoundTrip()
{
    // The stored card has one header string and then one string per column with fourteen cells
    // each. The header ends in "@@", so its seventh cell is empty.
    const StoredInfusionCard stored{
        u"李春华@男@45岁@2026-11-20@急性支气管炎 上呼吸道感染@林志远@@"_qs,
        u"0.9%氯化钠注射液  100ml@注射用头孢曲松钠  1g@    用法：2g iv/gtt qd@@@@@@@@@@@@"_qs,
        u"50滴/分@@@@@@@@@@@@@@"_qs,
        u"09:45@@@@@@@@@@@@@@"_qs,
        u"@@@@@@@@@@@@@郑小燕@"_qs,
    };
    const InfusionCard card = decodeInfusionCard(stored);
    QCOMPARE(card.header[4], u"急性支气管炎 上呼吸道感染"_qs);
    QCOMPARE(card.header[6], QString());
    QCOMPARE(card.cells[InfusionColumn::Name][2], u"    用法：2g iv/gtt qd"_qs);
    QCOMPARE(card.cells[InfusionColumn::Speed][0], u"50滴/分"_qs);
    // Row 13 is the last of the fourteen rows, so the final cell is read as well.
    QCOMPARE(card.cells[InfusionColumn::Signature][13], u"郑小燕"_qs);
    QCOMPARE(encodeInfusionCard(card), stored);
    // An empty card still writes all fourteen separators, so every cell keeps its place.
    QCOMPARE(encodeInfusionCard(InfusionCard{})[1], QString(14, u'@'));
}

void InfusionCardFormatTest::typedSeparatorNeverSplitsACell()
{
    InfusionCard card;
    card.header[4] = u"肺炎@复查"_qs;
    card.cells[InfusionColumn::Name][0] = u"a@b@c"_qs;
    card.cells[InfusionColumn::Name][1] = u"second"_qs;
    const StoredInfusionCard stored = encodeInfusionCard(card);
    // There is still exactly one '@' per cell, so a typed '@' is not written as a separator.
    QCOMPARE(stored[0].count(u'@'), kInfusionHeaderCount);
    QCOMPARE(stored[1].count(u'@'), kInfusionRowCount);
    const InfusionCard back = decodeInfusionCard(stored);
    // A typed '@' comes back as the full-width '＠'.
    QCOMPARE(back.header[4], u"肺炎＠复查"_qs);
    QCOMPARE(back.cells[InfusionColumn::Name][0], u"a＠b＠c"_qs);
    QCOMPARE(back.cells[InfusionColumn::Name][1], u"second"_qs);
}

void InfusionCardFormatTest::spreadInjectionText_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("filledRows");
    // Every line fills its row; the line break after the text leaves the next row empty.
    QTest::newRow("3 lines") << 3 << 3;
    // After the fourteenth line break no row is left for the empty remainder.
    QTest::newRow("14 lines: the trailing empty line is lost") << 14 << 14;
    QTest::newRow("16 lines: the first fourteen") << 16 << 14;
    QTest::newRow("no injection group") << 0 << 0;
}

void InfusionCardFormatTest::spreadInjectionText()
{
    QFETCH(int, lines);
    QFETCH(int, filledRows);
    QString text;
    for (int i = 0; i < lines; ++i)
        text += u"药品%1  100ml\r\n"_qs.arg(i);
    const auto names = qelvaro::spreadInjectionText(text);
    for (int r = 0; r < kInfusionRowCount; ++r)
        QCOMPARE(names[r], r < filledRows ? u"药品%1  100ml"_qs.arg(r) : QString());
}

QTEST_APPLESS_MAIN(InfusionCardFormatTest)
#include "InfusionCardFormatTest.moc"
