#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tools/ctl/watch/mqtt_messages.h"
#include "tools/ctl/watch/mqtt_url.h"

namespace pelta::watch {
namespace {

TEST(MqttTexts, portsBecomeSafeTopicsAndUrlsAreReadOrRefused) {
    EXPECT_EQ(TopicSafePort("COM 7"), "com7");
    EXPECT_EQ(TopicSafePort("tcp://hall.example:4001"), "tcp_hall_example_4001");
    EXPECT_EQ(TopicSafePort("#+/"), "port");

    // URL, then host, port and user as read; nothing more for a refused one
    for (const char* row : {"mqtt://ha@broker.example:1884 broker.example 1884 ha",
                            "mqtt://[::1]:1885 ::1 1885 ", "mqtt://ha:secret@broker.example",
                            "mqtt://broker.example/topic", "mqtt://broker.example:99999"}) {
        const QStringList field = QString::fromLatin1(row).split(' ');
        const MqttTarget target = ParseMqttUrl(field[0]);
        EXPECT_EQ(target.error.isEmpty(), field.size() > 1) << row;
        if (field.size() > 1) {
            EXPECT_EQ(QStringList({target.host, QString::number(target.port), target.user}),
                      field.mid(1))
                << row;
        }
    }
    QTemporaryDir dir;
    QFile file(dir.filePath("password"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("s3cret\r\nsecond line\n");
    file.close();
    MqttTarget target = ParseMqttUrl("mqtt://ha@h");
    ReadMqttPassword(file.fileName(), target);
    EXPECT_EQ(target.password, "s3cret");
    ReadMqttPassword(dir.filePath("missing"), target);
    EXPECT_FALSE(target.error.isEmpty());
}

}  // namespace
}  // namespace pelta::watch
