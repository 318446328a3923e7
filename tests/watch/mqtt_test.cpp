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

    const struct {
        const char* url;
        const char* host;  // nullptr: refused
        int port;
        const char* user;
    } cases[] = {
        {"mqtt://ha@broker.example:1884", "broker.example", 1884, "ha"},
        {"mqtt://[::1]:1885", "::1", 1885, ""},
        {"mqtt://ha:secret@broker.example", nullptr, 0, ""},
        {"mqtt://broker.example/topic", nullptr, 0, ""},
        {"mqtt://broker.example:99999", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        const MqttTarget target = ParseMqttUrl(c.url);
        EXPECT_EQ(target.error.isEmpty(), c.host != nullptr) << c.url;
        if (c.host != nullptr) {
            EXPECT_EQ(target.host, c.host) << c.url;
            EXPECT_EQ(target.port, c.port) << c.url;
            EXPECT_EQ(target.user, c.user) << c.url;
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
