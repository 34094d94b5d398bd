#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioSink;
class QBuffer;

// The figure's greeting "Hallo": two short chirps, rising then falling, synthesised by the
// program itself. 16-bit signed samples in the machine's byte order, `channels` interleaved.
QByteArray GreetingSoundSamples(int sampleRate, int channels);

// Length of the greeting in milliseconds.
int GreetingSoundMilliseconds();

// Plays the greeting on the default audio output without waiting for it to end.
class GreetingSound : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Playing,
        NoOutput, // the system has no audio output: nothing is played, nothing is said
        Failed,
    };

    explicit GreetingSound(QObject *parent = nullptr);
    ~GreetingSound() override;

    Outcome play();

private:
    void release();

    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_samples;
};
