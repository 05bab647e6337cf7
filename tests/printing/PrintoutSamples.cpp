// Draws one sample of every printout into a PDF file of its own, in the folder given, with the
// faces the program installs at start: PrintoutLocaleTest runs it under several desktop locales.

#include "Fonts.h"
#include "HistoryCard.h"
#include "InfusionCardPrint.h"
#include "InjectionCardPrint.h"
#include "OutpatientLogBook.h"
#include "OverlayPrint.h"
#include "Page.h"
#include "PrintTarget.h"
#include "RecordStore.h"
#include "SheetPrint.h"

#include <QDir>
#include <QGuiApplication>

using namespace qelvaro;
using namespace Qt::StringLiterals;

namespace {

// Shared body text for the sheet, the overlay and the history card. It mixes Chinese and Latin
// text with CRLF line breaks, so each of those printouts lays out a body of three lines in both
// scripts.
const QString kBody = u"黄芪30g     当归10g\r\n阿莫西林胶囊  0.25g*24\r\nSig: 0.5g tid po"_qs;

// Fills a SheetSnapshot with fixed captions, two rules, the body and its position, then hands it
// to printSheet. Margins and font size are strings, in the form a settings field would hold them.
void drawSheet(Page& page)
{
    SheetSnapshot s;
    s.texts = {
        {u"普通处方笺"_qs, {u"黑体"_qs, 12, false}, {2460, 960}},
        {u"清溪社区卫生服务站"_qs, {u"黑体"_qs, 12, false}, {2100, 600}},
        {u"Rp"_qs, {u"宋体"_qs, 18, true}, {600, 2760}},
        {u"普通"_qs, {u"宋体"_qs, 10.5, true}, {5220, 660}},
        {u"姓名："_qs, {u"宋体"_qs, 9, true}, {540, 1560}},
        {u"张三"_qs, {u"宋体"_qs, 9.75, false}, {1140, 1530}},
        {u"住址："_qs, {u"宋体"_qs, 9, true}, {540, 1860}},
        {u"东街12号 13900000000"_qs, {u"宋体"_qs, 9.75, false}, {1140, 1830}},
        {u"处方正文请勿写过此线"_qs, {u"宋体"_qs, 7.5, false}, {2460, 7605}},
    };
    s.rules = {{QLineF(540, 7680, 2400, 7680), 1, true}, {QLineF(540, 1760, 5760, 1760), 1, true}};
    s.body = kBody;
    s.bodyPosition = {1440, 3120};
    s.marginLeft = u"10"_qs;
    s.marginTop = u"10"_qs;
    // The body's face is named here by a Chinese face name, so drawing it depends on the
    // substitutions main installs before any printout is drawn.
    s.fontName = u"楷体_GB2312"_qs;
    s.fontSize = u"12"_qs;
    printSheet(page, s);
}

void drawOverlay(Page& page)
{
    OverlaySnapshot o;
    // Each heading field gets its own label, so a field drawn in the wrong place can be told apart
    // from the others.
    for (int i = 0; i < kHeadingFieldCount; ++i)
        o.fields[size_t(i)] = u"字段%1 Ab"_qs.arg(i);
    // Every item is switched on. The first value cycles 20, 25 … 45 over six items, and the second
    // steps by 9: item 0 gets "20","20", and item 7 gets "25","83".
    for (int i = 0; i < kOverlayItemCount; ++i)
        o.items[size_t(i)] = {true, QString::number(20 + 5 * (i % 6)), QString::number(20 + 9 * i)};
    o.body = kBody;
    // A zero offset puts the overlay at the page's own origin, unlike the "10" margins the other
    // printouts use.
    o.left = u"0"_qs;
    o.top = u"0"_qs;
    o.fontName = u"隶书"_qs;
    o.fontSize = u"11"_qs;
    printOverlay(page, o);
}

void drawInjectionCard(Page& page)
{
    InjectionCardSnapshot c;
    const QStringList captions{u"注射单"_qs, u"姓名"_qs, u"年龄"_qs, u"性别"_qs, u"日期"_qs, u"护士"_qs, u"医生"_qs};
    // Only the first caption, the card's title, is bold 12-point 黑体; the rest are 9-point 宋体. The
    // x position steps by 600 from 300, so caption 2 sits at 1500.
    for (int i = 0; i < captions.size(); ++i)
        c.captions << ScreenText{captions[i], {i == 0 ? u"黑体"_qs : u"宋体"_qs, i == 0 ? 12.0 : 9.0, i == 0}, {300.0 + 600 * i, 200}};
    const QStringList header{u"张三"_qs, u"男"_qs, u"45岁"_qs, u"2024-03-05"_qs, u"林医生"_qs};
    // Header values step by 900, wider than the captions' 600, so five values span from 300 to
    // 3900.
    for (int i = 0; i < header.size(); ++i)
        c.header << ScreenText{header[i], {u"宋体"_qs, 9, false}, {300.0 + 900 * i, 500}};
    c.body = u"0.9%氯化钠注射液 250ml\r\n青霉素钠 80万U ×4"_qs;
    c.bodyPosition = {300, 800};
    c.rules = {{QLineF(300, 700, 4800, 700), 1, true}};
    c.marginLeft = u"10"_qs;
    c.marginTop = u"10"_qs;
    printInjectionCard(page, c);
}

void drawInfusionCard(Page& page)
{
    InfusionCardPrintout c;
    // One text per line in a different face name, Chinese and Latin spellings alike, so one page
    // shows how each name is drawn.
    c.texts = {
        {u"输液卡"_qs, {u"黑体"_qs, 16, true}, {3000, 300}},
        {u"姓名：张三  床号12"_qs, {u"宋体"_qs, 10.5, true}, {600, 900}},
        {u"5%葡萄糖 250ml 40滴/分"_qs, {u"宋体"_qs, 10.5, false}, {600, 1300}},
        {u"新宋体 SimSun 仿宋_GB2312"_qs, {u"新宋体"_qs, 10.5, false}, {600, 1700}},
        {u"SimHei 黑"_qs, {u"SimHei"_qs, 10.5, false}, {600, 2100}},
        {u"楷体 Kai 09:30"_qs, {u"楷体"_qs, 10.5, true}, {600, 2500}},
        {u"仿宋 08:00"_qs, {u"仿宋_GB2312"_qs, 10.5, false}, {600, 2900}},
    };
    c.rules = {{QLineF(600, 1200, 9000, 1200), 1, true}};
    c.marginLeft = u"10"_qs;
    c.marginTop = u"10"_qs;
    // A landscape page, the only printout here that is not portrait.
    c.portrait = false;
    printInfusionCard(page, c);
}

void drawHistoryCard(Page& page)
{
    HistoryCard card;
    card.clinicName = u"清溪社区卫生服务站"_qs;
    card.values = {u"张三"_qs, u"男"_qs, u"35岁"_qs, u"2024-03-05"_qs, u"清溪路1号(13900000000)"_qs, u"林志远"_qs};
    card.historyLines = {u"咳嗽三天，T 38.5℃"_qs, u"BP 120/80mmHg"_qs};
    printHistoryCard(page, card, kBody, u"10"_qs, u"10"_qs, false);
}

void drawLogBook(Page& page)
{
    QList<LogRow> rows;
    // Twenty-one rows, with ages 21 to 41. The phone suffix takes i, so rows 10 and up have one
    // digit more.
    for (int i = 1; i <= 21; ++i)
        rows.append({u"病人%1"_qs.arg(i), u"男"_qs, u"%1岁"_qs.arg(20 + i), u"上呼吸道感染"_qs, u"东岭村一组 135000000%1"_qs.arg(i),
                     u"2024-03-01"_qs});
    printOutpatientLogBook(page, rows, u"10"_qs, u"10"_qs, u"林医生"_qs);
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 as soon as a printout fails (later ones are then not
// written), and 0 when all six are written.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    installFontSubstitutions();
    // The folder comes from the command line in the locale's 8-bit encoding, which differs between
    // the locales the sample is run under.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Each name gives both the PDF's file name and the job title passed to run.
    const std::pair<const char*, void (*)(Page&)> printouts[]{
        {"sheet", drawSheet},
        {"overlay", drawOverlay},
        {"injection-card", drawInjectionCard},
        {"infusion-card", drawInfusionCard},
        {"history-card", drawHistoryCard},
        {"log-book", drawLogBook},
    };
    for (const auto& [name, draw] : printouts) {
        // A target of its own per printout, so each file holds that printout alone.
        PdfTarget target(folder.filePath(QString::fromLatin1(name) + u".pdf"_qs));
        if (!target.run(QString::fromLatin1(name), draw))
            return 1;
    }
    return 0;
}
