/*
 * Synthesises the greeting as 16-bit samples and plays them on the default output without
 * blocking. GreetingSoundSamples adds each chirp into a floating-point wave and scales the whole
 * wave so its loudest sample reaches Loudness of full scale. It then writes the same value once
 * for each channel. play() first drops any earlier playback and builds the samples at the device's
 * preferred rate and channel count. It keeps the buffer and sink as members until the next play or
 * destruction.
 */
#include "decorations/greetingsound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cmath>
#include <numbers>

namespace {

// One chirp of the greeting: its place in time, the pitch it glides through, and how strong
// its overtones are (a brighter "a", then a rounder "o").
struct Syllable
{
    double start;
    double length;
    double fromHz;
    double toHz;
    double overtones[3];
};

// The second chirp ends at 0.21 + 0.19 = 0.40 s, equal to TotalSeconds. The bounds check in
// AddSyllable still keeps rounding from writing past the wave.
constexpr Syllable Syllables[] = {
    {0.000, 0.170, 540.0, 640.0, {0.55, 0.35, 0.15}},
    {0.210, 0.190, 610.0, 460.0, {0.30, 0.10, 0.04}},
};
constexpr double TotalSeconds = 0.400;
constexpr double Loudness = 0.45;
constexpr double AttackSeconds = 0.015;
constexpr double ReleaseSeconds = 0.045;
constexpr double VibratoHz = 7.0;
constexpr double VibratoDepth = 0.015;

// Soft start and end, so the chirps do not click.
double Envelope(double t, double length)
{
    // This is a raised-cosine ramp from 0 at x = 0 to 1 at x = 1. It rises over the first 15 ms of
    // a chirp and falls over its last 45 ms.
    const auto ramp = [](double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * x); };
    if (t < AttackSeconds)
        return ramp(t / AttackSeconds);
    if (t > length - ReleaseSeconds)
        return ramp((length - t) / ReleaseSeconds);
    return 1.0;
}

void AddSyllable(std::vector<double> &wave, int sampleRate, const Syllable &syllable)
{
    const auto first = qsizetype(syllable.start * sampleRate);
    const auto count = qsizetype(syllable.length * sampleRate);
    double phase = 0;
    for (qsizetype i = 0; i < count && first + i < qsizetype(wave.size()); ++i) {
        const double t = double(i) / sampleRate;
        const double glide = syllable.fromHz + (syllable.toHz - syllable.fromHz) * (t / syllable.length);
        const double pitch = glide * (1.0 + VibratoDepth * std::sin(2 * std::numbers::pi * VibratoHz * t));
        // The pitch changes every sample, so the phase is accumulated instead of computed as pitch
        // times t. This keeps the wave continuous while it glides and while the vibrato swings it
        // by 1.5 % seven times a second.
        phase += 2 * std::numbers::pi * pitch / sampleRate;
        double sample = std::sin(phase);
        for (int k = 0; k < 3; ++k)
            sample += syllable.overtones[k] * std::sin((k + 2) * phase);
        wave[size_t(first + i)] += sample * Envelope(t, syllable.length);
    }
}

} // namespace

int GreetingSoundMilliseconds()
{
    return int(TotalSeconds * 1000);
}

QByteArray GreetingSoundSamples(int sampleRate, int channels)
{
    std::vector<double> wave(size_t(TotalSeconds * sampleRate), 0.0);
    for (const Syllable &syllable : Syllables)
        AddSyllable(wave, sampleRate, syllable);
    double peak = 0;
    for (double sample : wave)
        peak = std::max(peak, std::abs(sample));
    QByteArray bytes(qsizetype(wave.size()) * channels * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(bytes.data());
    for (double sample : wave) {
        // Dividing by the peak puts the loudest sample at 0.45 × 32767 ≈ 14745, however large the
        // chirps add up to.
        const auto value = qint16(std::lround(sample / peak * Loudness * 32767));
        for (int channel = 0; channel < channels; ++channel)
            *out++ = value;
    }
    return bytes;
}

GreetingSound::GreetingSound(QObject *parent)
    : QObject(parent)
{
}

GreetingSound::~GreetingSound()
{
    release();
}

GreetingSound::Outcome GreetingSound::play()
{
    // Stops and frees any greeting still playing, so a second call restarts the sound instead of
    // overlapping it.
    release();
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return Outcome::NoOutput;
    QAudioFormat format = output.preferredFormat();
    // Only the sample format is forced, to match the 16-bit samples. Rate and channel count stay
    // the device's own and are passed on to GreetingSoundSamples.
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format))
        return Outcome::Failed;
    m_samples = std::make_unique<QBuffer>();
    m_samples->setData(GreetingSoundSamples(format.sampleRate(), format.channelCount()));
    m_samples->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(output, format);
    // Idle means the buffer has run dry. Stopping there ends playback, while the sink and buffer
    // stay alive until release().
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState) // every sample played
            m_sink->stop();
    });
    m_sink->start(m_samples.get());
    if (m_sink->error() != QAudio::NoError) {
        release();
        return Outcome::Failed;
    }
    return Outcome::Playing;
}

void GreetingSound::release()
{
    if (m_sink) {
        // Disconnecting first means the idle handler cannot run while this sink is being stopped
        // and destroyed.
        m_sink->disconnect(this);
        m_sink->stop();
    }
    m_sink.reset();
    m_samples.reset();
}
