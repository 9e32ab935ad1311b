// The .NET side of bench_save_codec: times .NET's own binary serializer encoding and decoding the
// save record in memory, after a warm-up, so that both sides measure the same work.
//   mono save_codec_dotnet.exe ITERATIONS   -> "encode_ns=<per op> decode_ns=<per op> bytes=<size>"
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

static class SaveCodecDotnet
{
    static GameData Record()
    {
        var g = new GameData {
            balance = int.MaxValue, Diamonds = -1, TotalScore = int.MinValue, levelsUnlocked = 31,
            selectedCar = 2, survivalRecord = 95.5f, huntingRecord = 0.001f, maxclipsizeupgrade = 3,
            maxAmmoPackupgrade = 3, maxZoomupgrade = 256, maxDamageUpgrade = 3, maxStabilityUpgrade = 3,
            maxRangeUpgrade = 3, maxReloadTimeUpgrade = 3,
        };
        g.carData = new CarData[5];
        for (int i = 0; i < 5; i++)
            g.carData[i] = new CarData { GunId = i * 10 + 1, ZoomupgradeCount = i, Reloadtimeupgradecount = 4 - i, unlocked = i % 2 == 0 };
        return g;
    }

    static int Main(string[] args)
    {
        int n = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 20000;
        var formatter = new BinaryFormatter();
        var record = Record();
        var stream = new MemoryStream();
        byte[] bytes = null;
        object sink = null;
        for (int i = 0; i < Math.Max(n / 10, 1000); i++) {  // warm-up: JIT and caches
            stream.SetLength(0);
            formatter.Serialize(stream, record);
            bytes = stream.ToArray();
            sink = formatter.Deserialize(new MemoryStream(bytes));
        }
        var clock = Stopwatch.StartNew();
        for (int i = 0; i < n; i++) {
            stream.SetLength(0);
            formatter.Serialize(stream, record);
        }
        double encodeNs = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        clock.Restart();
        for (int i = 0; i < n; i++) sink = formatter.Deserialize(new MemoryStream(bytes));
        double decodeNs = clock.Elapsed.TotalMilliseconds * 1e6 / n;
        if (!(sink is GameData)) return 1;
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "encode_ns={0:F0} decode_ns={1:F0} bytes={2}",
                                        encodeNs, decodeNs, bytes.Length));
        return 0;
    }
}
