// Writes object graphs that exercise every record kind of the .NET binary object-graph format,
// with .NET's own serializer, so that the C++ reader and writer can be held against them.
//   mono nrbf_samples.exe OUTDIR
// Every sample is written twice: NAME.bin with member types (the default) and NAME.untyped.bin
// with types only where needed (class records without member types).
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public struct Point
{
    public int x;
    public int y;
}

[Serializable]
public class Sample
{
    public string name;
    public object boxed;
    public int[] numbers;
    public Sample next;
    public string[] tags;
    public Point where;
    public DateTime when;
    public double ratio;
}

static class NrbfSamples
{
    static Dictionary<string, object> Samples()
    {
        var s = new Dictionary<string, object>();
        string shared = "shared text";
        s["objects"] = new object[] {
            true, (byte)200, (sbyte)-5, 'x', '\u00e9', '\u20ac', (short)-12345, (ushort)54321,
            -7, 4000000000u, -9000000000L, 18000000000000000000UL, 95.5f, 0.001, 12.50m,
            TimeSpan.FromSeconds(90), new DateTime(2020, 2, 29, 12, 0, 0, DateTimeKind.Utc),
            shared, null, shared, new object[] { 1, "inner" }, "",
        };
        s["strings"] = new string[] { "a", null, shared, "\u00fc\u00df", shared, null, null };
        s["ints"] = new int[] { int.MinValue, -1, 0, 1, int.MaxValue };
        s["doubles"] = new double[] { 0.1, -2.5, double.MaxValue };
        s["bytes"] = new byte[] { 0, 1, 127, 128, 255 };
        s["chars"] = new char[] { 'a', '\u00e9', '\u20ac' };
        s["empty_ints"] = new int[0];
        s["rectangular"] = new int[,] { { 1, 2, 3 }, { 4, 5, 6 } };
        s["rectangular_strings"] = new string[,] { { "a", null }, { shared, shared } };
        s["jagged"] = new int[][] { new int[] { 1 }, null, new int[] { 2, 3 } };
        s["offset"] = Array.CreateInstance(typeof(int), new int[] { 3 }, new int[] { 5 });
        s["offset_rectangular"] = Array.CreateInstance(typeof(string), new int[] { 2, 2 }, new int[] { -1, 1 });
        var many = new object[600];
        many[0] = 1; many[300] = "middle"; many[599] = 2;
        s["null_runs"] = many;
        s["list"] = new List<int> { 3, 1, 4, 1, 5 };
        s["string_list"] = new List<string> { "one", null, "two" };

        var a = new Sample {
            name = "first", boxed = 42, numbers = new int[] { 1, 2 }, tags = new string[] { "t", "first" },
            where = new Point { x = -3, y = 9 }, when = new DateTime(1999, 12, 31), ratio = 1.0 / 3,
        };
        var b = new Sample { name = "second", boxed = "boxed text", where = new Point { x = 1 } };
        a.next = b;
        b.next = a;  // a cycle
        s["classes"] = new object[] { a, b, a.where };
        s["jagged_nulls"] = new int[][] { null, null, new int[] { 1 }, null };
        var x = new Sample { name = "x" };
        var y = new Sample { name = "y" };
        s["repeats"] = new object[] { x, x, y, x, new Sample(), "after" };
        s["points"] = new Point[] { new Point { x = 1, y = 2 }, new Point { x = 3, y = 4 } };
        s["self"] = new Sample { name = "self" };
        ((Sample)s["self"]).next = (Sample)s["self"];
        return s;
    }

    static void Write(string path, object graph, FormatterTypeStyle style)
    {
        var f = new BinaryFormatter();
        f.TypeFormat = style;
        using (var fs = File.Create(path)) f.Serialize(fs, graph);
    }

    static int Main(string[] args)
    {
        if (args.Length != 1) { Console.Error.WriteLine("usage: nrbf_samples.exe OUTDIR"); return 2; }
        Directory.CreateDirectory(args[0]);
        foreach (var kv in Samples()) {
            if (kv.Key == "offset") ((Array)kv.Value).SetValue(7, 6);
            if (kv.Key == "offset_rectangular") ((Array)kv.Value).SetValue("x", 0, 2);
            Write(Path.Combine(args[0], kv.Key + ".bin"), kv.Value, FormatterTypeStyle.TypesAlways);
            Write(Path.Combine(args[0], kv.Key + ".untyped.bin"), kv.Value, FormatterTypeStyle.TypesWhenNeeded);
        }
        return 0;
    }
}
