// watch's outputs in-process: the Prometheus text file, the CSV log, MQTT topics and URLs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/ctl/watch/csv_log.h"
#include "tools/ctl/watch/mqtt_messages.h"
#include "tools/ctl/watch/mqtt_url.h"
#include "tools/ctl/watch/prom_textfile.h"

namespace pelta::watch {
namespace {

const QDateTime kNoon(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::OffsetFromUTC, 3 * 3600);

// port, address, ok, reason, indoor (the decoder's 32-bit float), outdoor, humidity, pressure,
// drift, time, replies, bad replies, missing replies, clock synced
Reading Answered(int address, double pressure = 750.5) {
    return {"COM 7", address, true, {}, 21.3F, -3.5, 45, pressure, -3, kNoon, 1, 0, 0, false};
}

Reading Unanswered(int address, const QString& reason) {
    return {"COM 7", address, false, reason, 0, 0, 0, 0, 0, kNoon, 0, 0, 2, false};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PromTextfile, showsReadingsInBaseUnitsCountsAcrossRoundsEscapesLabelsAndSaysWhyItFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pelta.prom");
    PromTextfile file(path);
    QString error;
    Reading synced = Answered(1);
    synced.clockSynced = true;
    ASSERT_TRUE(file.WriteRound({synced, Answered(2)}, &error)) << error.toStdString();
    Reading bad = Unanswered(2, "bad CRC");
    bad.badReplies = 2;
    ASSERT_TRUE(file.WriteRound({Answered(1, 760.25), bad}, &error)) << error.toStdString();
    const QByteArray text = ReadAll(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pelta.prom"});
    // metric, address, value ("-": no sample)
    for (const char* row :
         {"up 1 1", "up 2 0", "indoor_temperature_celsius 1 21.3", "indoor_humidity_ratio 1 0.45",
          "outdoor_pressure_pascals 1 101358.0505", "clock_drift_seconds 1 -3",
          "last_reading_timestamp_seconds 1 1714554000", "indoor_temperature_celsius 2 -",
          "last_reading_timestamp_seconds 2 -", "replies_total 1 2", "replies_total 2 1",
          "bad_replies_total 2 2", "missing_replies_total 2 2", "clock_syncs_total 1 1"}) {
        const QStringList f = QString::fromLatin1(row).split(' ');
        const QString sample = "\npelta_" + f[0] + "{port=\"COM 7\",address=\"" + f[1] + "\"} ";
        const QString expected = f[2] == "-" ? sample : sample + f[2] + '\n';  // "-": none at all
        EXPECT_EQ(text.contains(expected.toUtf8()), f[2] != "-") << row << text.toStdString();
    }
    EXPECT_EQ(PromLabelValue("tcp://h:1 a\"b\\c\nd"), "tcp://h:1 a\\\"b\\\\c\\nd");
    EXPECT_FALSE(PromTextfile("/nonexistent-folder/pelta.prom").WriteRound({Answered(1)}, &error));
    EXPECT_TRUE(error.contains("/nonexistent-folder/pelta.prom")) << error.toStdString();
}

TEST(CsvLog, quotesAsRfc4180AndEndsAHalfWrittenLineBeforeAppending) {
    Reading oddPort = Unanswered(3, "нет ответа, \"тишина\"");
    oddPort.port = "COM 7, east";
    EXPECT_EQ(CsvRow(Answered(1)), "2024-05-01T12:00:00+03:00,COM 7,1,1,21.3,-3.5,45,750.5,-3,\n");
    EXPECT_EQ(CsvRow(oddPort), QString("2024-05-01T12:00:00+03:00,\"COM 7, east\",3,0,,,,,,"
                                       "\"нет ответа, \"\"тишина\"\"\"\n")
                                   .toUtf8());

    QTemporaryDir dir;
    const QByteArray row = CsvRow(Answered(1));
    const std::pair<QByteArray, QByteArray> cases[] = {
        // the file before ("<none>": no file), and after
        {"<none>", CsvHeader() + row},
        {"", CsvHeader() + row},
        {CsvHeader() + row, CsvHeader() + row + row},
        {CsvHeader() + "2024-05-01T1", CsvHeader() + "2024-05-01T1\n" + row},  // half a line
    };
    int n = 0;
    QString error;
    for (const auto& [before, after] : cases) {
        const QString path = dir.filePath(QStringLiteral("log%1.csv").arg(n++));
        if (before != "<none>") {
            Write(path, before);
        }
        EXPECT_TRUE(CsvLog(path).Append({Answered(1)}, &error)) << path.toStdString();
        EXPECT_EQ(ReadAll(path), after) << path.toStdString();
    }
    EXPECT_TRUE(!CsvLog(dir.path()).Append({Answered(1)}, &error) && !error.isEmpty());
}

TEST(MqttTexts, portsBecomeSafeTopicsAndUrlsAreReadOrRefused) {
    EXPECT_EQ(TopicSafePort("COM 7"), "com7");
    EXPECT_EQ(TopicSafePort("tcp://hall.example:4001"), "tcp_hall_example_4001");
    EXPECT_EQ(TopicSafePort("#+/"), "port");

    // URL, then host, port and user as read; nothing more for a refused one
    for (const char* row : {"mqtt://ha@broker.example:1884 broker.example 1884 ha",
                            "mqtt://[::1]:1885 ::1 1885 ", "mqtt://ha:secret@broker.example",
                            "mqtt://broker.example/topic", "mqtt://broker.example:99999"}) {
        const QString url = QString::fromLatin1(row).section(' ', 0, 0);
        const MqttTarget t = ParseMqttUrl(url);
        const QStringList read{url, t.host, QString::number(t.port), t.user};
        EXPECT_EQ((t.error.isEmpty() ? read.join(' ') : url).toStdString(), row);
    }
    QTemporaryDir dir;
    Write(dir.filePath("password"), "s3cret\r\nsecond line\n");
    MqttTarget target = ParseMqttUrl("mqtt://ha@h");
    ReadMqttPassword(dir.filePath("password"), target);
    EXPECT_EQ(target.password, "s3cret");
    ReadMqttPassword(dir.filePath("missing"), target);
    EXPECT_FALSE(target.error.isEmpty());
}

}  // namespace
}  // namespace pelta::watch
