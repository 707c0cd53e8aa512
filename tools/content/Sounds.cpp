#include "tools/content/Sounds.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#include "engine/media/sound/Wave.h"
#include "tools/content/Output.h"

namespace brx::content
{
	namespace
	{
		constexpr double Rate = 44100.0;
		constexpr double Tau = 2.0 * std::numbers::pi;

		// A melody step that plays nothing.
		constexpr double Rest = -99.0;

		using Mono = std::vector<double>;

		struct Stereo
		{
			Mono left, right;
		};

		size_t Samples(double seconds)
		{
			return static_cast<size_t>(seconds * Rate);
		}

		double Note(double semitonesFromA4)
		{
			return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
		}

		// Deterministic noise, so every build makes the same bytes.
		struct Noise
		{
			uint32 state = 0x1234567u;

			double next()
			{
				state ^= state << 13;
				state ^= state >> 17;
				state ^= state << 5;
				return static_cast<double>(state) / 2147483648.0 - 1.0;
			}
		};

		double Square(double phase, double duty = 0.5)
		{
			// A few odd harmonics: round enough not to alias, bright enough to cut through.
			if (duty == 0.5)
			{
				double v = 0.0;
				for (int k = 1; k <= 9; k += 2)
				{
					v += std::sin(Tau * phase * k) / k;
				}
				return v * 4.0 / std::numbers::pi;
			}
			double v = 0.0;
			for (int k = 1; k <= 8; ++k)
			{
				v += std::sin(std::numbers::pi * k * duty) * std::cos(Tau * k * phase) * 2.0 / (std::numbers::pi * k);
			}
			return v * 2.0;
		}

		double Triangle(double phase)
		{
			const double f = phase - std::floor(phase);
			return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
		}

		// Attack, then exponential decay to the end.
		double Envelope(double t, double attack, double decay)
		{
			if (t < attack)
			{
				return t / attack;
			}
			return std::exp(-(t - attack) / decay);
		}

		// The game plays every effect at a quarter of full scale or less by default (its own
		// volume times the effect and master settings), so the files go up to just under the
		// -1 dBFS ceiling all the content keeps.
		constexpr double EffectPeakDb = -1.2;

		// The music's loudness (RMS) and its highest peak.
		constexpr double MusicRmsDb = -14.0;
		constexpr double MusicPeakDb = -1.8;

		// Peak to the level, 1 ms fade-in and a few ms fade-out, so the ends never click.
		void Finish(Mono& s, double peakDb, double fadeOutMs = 6.0)
		{
			double peak = 0.0;
			for (const double v : s)
			{
				peak = std::max(peak, std::abs(v));
			}
			const double gain = peak > 0.0 ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
			const size_t in = Samples(0.001), out = std::min(s.size(), Samples(fadeOutMs / 1000.0));
			for (size_t i = 0; i < s.size(); ++i)
			{
				double g = gain;
				if (i < in)
				{
					g *= static_cast<double>(i) / in;
				}
				if (i + out >= s.size())
				{
					g *= static_cast<double>(s.size() - 1 - i) / out;
				}
				s[i] *= g;
			}
		}

		int16 ToPCM(double v)
		{
			return static_cast<int16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
		}

		Wave ToWave(const Mono& left, const Mono& right)
		{
			Wave wave(left.size());
			for (size_t i = 0; i < left.size(); ++i)
			{
				wave[i] = { ToPCM(left[i]), ToPCM(right[i]) };
			}
			return wave;
		}

		// ---- Effects -------------------------------------------------------

		// A voice whose pitch follows freq(t); voice(phase, t) shapes each sample.
		template <class Freq, class Voice>
		Mono Swept(double seconds, Freq freq, Voice voice)
		{
			Mono s(Samples(seconds));
			double phase = 0.0;
			for (size_t i = 0; i < s.size(); ++i)
			{
				const double t = i / Rate;
				phase += freq(t) / Rate;
				s[i] = voice(phase, t);
			}
			return s;
		}

		// Jump: a quick rising chirp.
		Mono Jump()
		{
			Mono s = Swept(0.14, [](double t) { return 320.0 + 5200.0 * t; },
				[](double phase, double t) { return (0.6 * Square(phase) + 0.4 * Triangle(phase * 2.0)) * Envelope(t, 0.002, 0.05); });
			Finish(s, EffectPeakDb);
			return s;
		}

		// Landing or grabbing a wall: a soft low thump with a little grit.
		Mono Land()
		{
			Noise noise;
			double lp = 0.0;
			Mono s = Swept(0.12, [](double t) { return 180.0 * std::exp(-t / 0.03) + 55.0; }, [&](double phase, double t) {
				lp += 0.18 * (noise.next() - lp);
				return std::sin(Tau * phase) * Envelope(t, 0.001, 0.04) + 0.5 * lp * Envelope(t, 0.0005, 0.012);
			});
			Finish(s, EffectPeakDb);
			return s;
		}

		// Bell-like tones: a sine with a bright, fast-fading upper partial.
		void AddBell(Mono& s, double start, double freq, double decay, double gain)
		{
			const size_t from = Samples(start);
			for (size_t i = from; i < s.size(); ++i)
			{
				const double t = (i - from) / Rate;
				const double body = std::sin(Tau * freq * t) + 0.35 * std::sin(Tau * freq * 2.0 * t) * std::exp(-t / 0.05)
					+ 0.2 * std::sin(Tau * freq * 3.01 * t) * std::exp(-t / 0.02);
				s[i] += gain * body * Envelope(t, 0.002, decay);
			}
		}

		// Checkpoint pass and menu OK: a bright rising two-note chime.
		Mono Chime()
		{
			Mono s(Samples(0.38));
			AddBell(s, 0.0, Note(19), 0.09, 0.8);
			AddBell(s, 0.07, Note(26), 0.12, 1.0);
			Finish(s, EffectPeakDb);
			return s;
		}

		// Taking a guide: a quick three-note sparkle upward.
		Mono Sparkle()
		{
			Mono s(Samples(0.32));
			AddBell(s, 0.0, Note(22), 0.05, 0.7);
			AddBell(s, 0.05, Note(27), 0.05, 0.8);
			AddBell(s, 0.10, Note(34), 0.08, 1.0);
			Finish(s, EffectPeakDb);
			return s;
		}

		// Two-tone square blips for the menus.
		Mono Blips(std::initializer_list<double> notes, double step, double decay, double length)
		{
			Mono s(Samples(length));
			double start = 0.0;
			for (const double n : notes)
			{
				const size_t from = Samples(start);
				for (size_t i = from; i < s.size(); ++i)
				{
					const double t = (i - from) / Rate;
					s[i] += 0.5 * Square(Note(n) * t, 0.25) * Envelope(t, 0.001, decay);
				}
				start += step;
			}
			Finish(s, EffectPeakDb);
			return s;
		}

		// A countdown beep: a clean square tone, held, then released well before the next one.
		Mono Beep(double freq, double hold, double length)
		{
			Mono s(Samples(length));
			for (size_t i = 0; i < s.size(); ++i)
			{
				const double t = i / Rate;
				const double env = t < 0.003 ? t / 0.003 : (t < hold ? 1.0 : std::exp(-(t - hold) / 0.035));
				s[i] = (0.7 * Square(freq * t) + 0.3 * std::sin(Tau * freq * 2.0 * t)) * env;
			}
			Finish(s, EffectPeakDb);
			return s;
		}

		// Goal: a rising whoosh that bursts into a bright chord.
		Mono GoalBurst()
		{
			Mono s(Samples(0.9));
			Noise noise;
			double band = 0.0, low = 0.0;
			for (size_t i = 0; i < s.size(); ++i)
			{
				const double t = i / Rate;
				// A band of noise sweeping up over the first 0.25 s.
				const double k = std::min(0.9, 0.05 + 1.6 * t);
				low += k * (noise.next() - low);
				band += 0.5 * (low - band);
				const double whoosh = (low - band) * (t < 0.25 ? t / 0.25 : std::exp(-(t - 0.25) / 0.08));
				s[i] = 0.9 * whoosh;
			}
			for (const double n : { 15.0, 19.0, 22.0, 27.0 })
			{
				AddBell(s, 0.22, Note(n), 0.22, 0.35);
			}
			Finish(s, EffectPeakDb, 12.0);
			return s;
		}

		// ---- Music ---------------------------------------------------------

		// A loop buffer: notes that run past the end continue from the start, so
		// the file repeats without a seam.
		struct Loop
		{
			Stereo mix;

			explicit Loop(double seconds)
			{
				mix.left.assign(Samples(seconds), 0.0);
				mix.right.assign(Samples(seconds), 0.0);
			}

			// pan -1 left .. 1 right.
			void add(double start, const Mono& voice, double gain, double pan = 0.0)
			{
				const size_t n = mix.left.size();
				const size_t from = Samples(start);
				const double l = gain * std::sqrt(0.5 * (1.0 - pan)), r = gain * std::sqrt(0.5 * (1.0 + pan));
				for (size_t i = 0; i < voice.size(); ++i)
				{
					mix.left[(from + i) % n] += voice[i] * l;
					mix.right[(from + i) % n] += voice[i] * r;
				}
			}
		};

		Mono Pluck(double freq, double length, double decay)
		{
			Mono v(Samples(length));
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				v[i] = (std::sin(Tau * freq * t) + 0.3 * std::sin(Tau * freq * 2.0 * t) * std::exp(-t / 0.08)
					+ 0.12 * std::sin(Tau * freq * 3.0 * t) * std::exp(-t / 0.03)) * Envelope(t, 0.003, decay);
			}
			Finish(v, 0.0, 20.0);
			return v;
		}

		// A soft pad: detuned triangles with a slow swell.
		Mono Pad(double freq, double length)
		{
			Mono v(Samples(length));
			const double rel = 0.35;
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				const double env = std::min(1.0, t / 0.4) * std::min(1.0, (length - t) / rel);
				v[i] = (Triangle(freq * t) + Triangle(freq * 1.004 * t + 0.3) + 0.5 * std::sin(Tau * freq * 0.5 * t)) * env;
			}
			Finish(v, 0.0, 30.0);
			return v;
		}

		Mono Bass(double freq, double length, double brightness)
		{
			Mono v(Samples(length));
			double lp = 0.0;
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				const double saw = 2.0 * (freq * t - std::floor(freq * t + 0.5));
				lp += brightness * (saw - lp);
				v[i] = (0.6 * lp + 0.6 * std::sin(Tau * freq * t)) * Envelope(t, 0.004, length * 0.6);
			}
			Finish(v, 0.0, 15.0);
			return v;
		}

		Mono Lead(double freq, double length)
		{
			Mono v(Samples(length));
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				const double vibrato = 1.0 + 0.004 * std::sin(Tau * 5.5 * t) * std::min(1.0, t / 0.15);
				v[i] = Square(freq * vibrato * t, 0.3) * Envelope(t, 0.006, length * 0.7);
			}
			Finish(v, 0.0, 15.0);
			return v;
		}

		Mono Kick()
		{
			Mono v = Swept(0.22, [](double t) { return 48.0 + 110.0 * std::exp(-t / 0.025); },
				[](double phase, double t) { return std::sin(Tau * phase) * Envelope(t, 0.001, 0.07); });
			Finish(v, 0.0);
			return v;
		}

		Mono Snare(uint32 seed)
		{
			Mono v(Samples(0.18));
			Noise noise{ seed };
			double lp = 0.0;
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				const double n = noise.next();
				lp += 0.45 * (n - lp);
				v[i] = 0.75 * (n - 0.6 * lp) * Envelope(t, 0.001, 0.045) + 0.5 * std::sin(Tau * 190.0 * t) * Envelope(t, 0.001, 0.03);
			}
			Finish(v, 0.0);
			return v;
		}

		Mono Hat(uint32 seed, double decay)
		{
			Mono v(Samples(decay * 5.0));
			Noise noise{ seed };
			double prev = 0.0;
			for (size_t i = 0; i < v.size(); ++i)
			{
				const double t = i / Rate;
				const double n = noise.next();
				// A first difference keeps only the hiss.
				v[i] = (n - prev) * Envelope(t, 0.0005, decay);
				prev = n;
			}
			Finish(v, 0.0);
			return v;
		}

		// The mix's loudness (RMS) after the gain and the limiter's curve.
		double LimitedRms(const Stereo& mix, double gain, const std::vector<double>& limit)
		{
			double sum = 0.0;
			for (size_t i = 0; i < limit.size(); ++i)
			{
				const double g = gain * limit[i];
				sum += g * g * (mix.left[i] * mix.left[i] + mix.right[i] * mix.right[i]);
			}
			return std::sqrt(sum / (2.0 * std::max<size_t>(limit.size(), 1)));
		}

		// A look-ahead limiter's gain curve that holds the mix under the ceiling: a short ramp
		// down before each peak and a slower release after it. Both passes run twice round the
		// loop, so its end joins its start without a step in gain.
		std::vector<double> LimiterCurve(const Stereo& mix, double gain, double ceiling)
		{
			const size_t n = mix.left.size();
			std::vector<double> limit(n, 1.0);
			for (size_t i = 0; i < n; ++i)
			{
				const double a = gain * std::max(std::abs(mix.left[i]), std::abs(mix.right[i]));
				limit[i] = a > ceiling ? ceiling / a : 1.0;
			}
			const double attackStep = 1.0 / static_cast<double>(Samples(0.005));
			const double release = 1.0 / static_cast<double>(Samples(0.08));
			double g = 1.0;
			for (size_t k = 2 * n; k-- > 0;)
			{
				const size_t i = k % n;
				g = std::min(limit[i], g + attackStep);
				limit[i] = g;
			}
			g = 1.0;
			for (size_t k = 0; k < 2 * n; ++k)
			{
				const size_t i = k % n;
				g = std::min(limit[i], g + (1.0 - g) * release);
				limit[i] = g;
			}
			return limit;
		}

		// Both tunes at one loudness, as loud as a clean peak allows: the game plays them at a
		// twentieth of full scale by default. The limiter takes some loudness off a tune with
		// strong drums, so the gain is raised by what it took, a few times over.
		Wave Master(Stereo& mix)
		{
			const size_t n = mix.left.size();
			// Under -1 dBFS with room for the encoder's overshoot.
			const double ceiling = std::pow(10.0, MusicPeakDb / 20.0);
			const double target = std::pow(10.0, MusicRmsDb / 20.0);
			const std::vector<double> flat(n, 1.0);
			double gain = target / std::max(LimitedRms(mix, 1.0, flat), 1e-9);
			std::vector<double> limit = LimiterCurve(mix, gain, ceiling);
			for (int pass = 0; pass < 3; ++pass)
			{
				gain *= target / std::max(LimitedRms(mix, gain, limit), 1e-9);
				limit = LimiterCurve(mix, gain, ceiling);
			}
			for (size_t i = 0; i < n; ++i)
			{
				mix.left[i] *= gain * limit[i];
				mix.right[i] *= gain * limit[i];
			}
			return ToWave(mix.left, mix.right);
		}

		// Title and menus: a calm 92 BPM loop of eight bars, pad, plucked arpeggio, bass and a light shaker.
		Wave TitleMusic()
		{
			const double beat = 60.0 / 92.0;
			Loop loop(32 * beat);
			// Chords as semitones from A4: Cmaj7, Am7, Fmaj7, G6 and back.
			const std::vector<std::vector<double>> chords{
				{ -21, -17, -14, -10 }, { -24, -21, -17, -14 }, { -28, -24, -21, -17 }, { -26, -22, -19, -17 },
				{ -21, -17, -14, -10 }, { -24, -21, -17, -14 }, { -28, -24, -21, -17 }, { -26, -22, -19, -14 },
			};
			const std::vector<int> arpeggio{ 0, 2, 1, 3, 2, 1, 3, 2 };
			const std::vector<double> melody{ 3, 7, 10, 7, 5, 3, 0, -2, 3, 7, 12, 10, 7, 5, 7, Rest };
			for (size_t bar = 0; bar < chords.size(); ++bar)
			{
				const double t0 = bar * 4 * beat;
				for (const double n : chords[bar])
				{
					loop.add(t0, Pad(Note(n), 4 * beat + 0.3), 0.05, 0.0);
				}
				for (int i = 0; i < 8; ++i)
				{
					loop.add(t0 + i * beat / 2, Pluck(Note(chords[bar][arpeggio[i]] + 12), beat * 1.5, 0.25), 0.1, (i % 2) ? 0.35 : -0.35);
				}
				loop.add(t0, Bass(Note(chords[bar][0] - 12), 2 * beat, 0.05), 0.22);
				loop.add(t0 + 2.5 * beat, Bass(Note(chords[bar][0] - 12), 1.5 * beat, 0.05), 0.16);
				for (int i = 0; i < 4; ++i)
				{
					loop.add(t0 + (i + 0.5) * beat, Hat(101 + static_cast<uint32>(bar * 4 + i), 0.025), 0.03, 0.5);
				}
				// A two-note phrase per bar, answering itself every other bar.
				for (int k = 0; k < 2; ++k)
				{
					const double n = melody[(bar * 2 + k) % melody.size()];
					if (n != Rest)
					{
						loop.add(t0 + (k == 0 ? 0.0 : 2.0) * beat + beat, Pluck(Note(n), 2 * beat, 0.5), 0.13, 0.1);
					}
				}
			}
			return Master(loop.mix);
		}

		// The race: a driving 144 BPM loop of sixteen bars, four-on-the-floor
		// drums, octave bass, a bright arpeggio and a lead in the second half.
		Wave RaceMusic()
		{
			const double beat = 60.0 / 144.0;
			Loop loop(64 * beat);
			// Am, F, C, G as semitones from A4.
			const std::vector<std::vector<double>> chords{ { -12, -9, -5 }, { -16, -12, -9 }, { -21, -17, -14 }, { -14, -10, -7 } };
			const Mono kick = Kick();
			const std::vector<double> lead{ 7, 8, 7, 3, 0, 3, 5, 3, 7, 10, 12, 10, 7, 5, 3, 2 };
			for (int bar = 0; bar < 16; ++bar)
			{
				const double t0 = bar * 4 * beat;
				const auto& chord = chords[bar % 4];
				for (int b = 0; b < 4; ++b)
				{
					loop.add(t0 + b * beat, kick, 0.4);
					if (b % 2 == 1)
					{
						loop.add(t0 + b * beat, Snare(7 + static_cast<uint32>(bar * 4 + b)), 0.32, 0.05);
					}
				}
				for (int i = 0; i < 16; ++i)
				{
					loop.add(t0 + i * beat / 4, Hat(900 + static_cast<uint32>(bar * 16 + i), i % 4 == 2 ? 0.06 : 0.018), i % 4 == 2 ? 0.09 : 0.06, 0.4);
					// Octave-jumping bass in eighths on the chord's root.
					if (i % 2 == 0)
					{
						const double root = chord[0] - 24 + ((i / 2) % 2 ? 12 : 0);
						loop.add(t0 + i * beat / 4, Bass(Note(root), beat * 0.45, 0.18), 0.2);
					}
					// Sixteenth arpeggio up and down the chord.
					const int up[] = { 0, 1, 2, 1 };
					loop.add(t0 + i * beat / 4, Pluck(Note(chord[up[i % 4]] + 12), beat * 0.5, 0.07), 0.06, -0.4);
				}
				if (bar >= 8)
				{
					// The lead: one phrase of two notes a bar over the second half.
					for (int k = 0; k < 2; ++k)
					{
						const double n = lead[((bar - 8) * 2 + k) % lead.size()];
						loop.add(t0 + k * 2 * beat, Lead(Note(n), 1.8 * beat), 0.08, 0.15);
					}
				}
				else
				{
					for (const double n : chord)
					{
						loop.add(t0, Pad(Note(n + 12), 4 * beat), 0.03, 0.0);
					}
				}
			}
			return Master(loop.mix);
		}
	}

	void AddSoundJobs(const String& root, Jobs& jobs)
	{
		const auto effect = [&](const wchar_t* name, Mono (*make)()) {
			jobs.push_back([path = root + name, make] {
				const Mono s = make();
				return WriteSound(path, ToWave(s, s));
			});
		};
		effect(L"Sound/SE/hit03.wav", Jump);
		effect(L"Sound/SE/hit05.wav", Land);
		effect(L"Sound/SE/power22.wav", Chime);
		effect(L"Sound/SE/power10.wav", Sparkle);
		effect(L"Sound/SE/pi67.wav", [] { return Blips({ 7.0, 0.0 }, 0.06, 0.03, 0.16); });
		effect(L"Sound/SE/pi73.wav", [] { return Blips({ 19.0 }, 0.0, 0.015, 0.06); });
		effect(L"Sound/CutIn/CutInStart/Blip_Select.wav", [] { return Beep(Note(12), 0.12, 0.3); });
		effect(L"Sound/CutIn/CutInStart/Blip_Select2.wav", [] { return Beep(Note(24), 0.3, 0.48); });
		effect(L"Sound/CutIn/CutInGoal/basyu.wav", GoalBurst);
		// The music is written as WAV outside the packed folders; the build encodes it
		// to the MP3 names the game asks for (Content.cmake).
		jobs.push_back([path = root + L"Music/Zakka_Steps.wav"] { return WriteSound(path, TitleMusic()); });
		jobs.push_back([path = root + L"Music/Zakka_RainyDance.wav"] { return WriteSound(path, RaceMusic()); });
	}
}
