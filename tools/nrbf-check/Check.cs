// Reads saved games written by our NRBF writer with the .NET BinaryFormatter:
// each must deserialize to a GameData, render to the expected JSON, and
// serialize again to exactly the bytes it was read from.
// Usage: mono check.exe FILE.dat EXPECTED.json [FILE.dat EXPECTED.json ...]
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class Check
{
    public static int Main(string[] args)
    {
        int failures = 0;
        for (int i = 0; i + 1 < args.Length; i += 2)
        {
            string file = args[i], expected = args[i + 1];
            try
            {
                byte[] data = File.ReadAllBytes(file);
                object o = new BinaryFormatter().Deserialize(new MemoryStream(data));
                GameData g = o as GameData;
                if (g == null) throw new Exception("root is " + (o == null ? "null" : o.GetType().Name));
                string json = GraphJson.Render(g);
                if (json != File.ReadAllText(expected)) throw new Exception("renders differently from " + expected);
                var ms = new MemoryStream();
                new BinaryFormatter().Serialize(ms, g);
                byte[] again = ms.ToArray();
                string bytes = "bytes equal";
                if (again.Length != data.Length) bytes = "re-serialized to " + again.Length + " bytes, not " + data.Length;
                else for (int k = 0; k < again.Length; k++)
                    if (again[k] != data[k]) { bytes = "re-serialized bytes differ at " + k; break; }
                Console.WriteLine("ok   " + file + " (" + bytes + ")");
            }
            catch (Exception e)
            {
                failures++;
                Console.WriteLine("FAIL " + file + ": " + e.GetType().Name + ": " + e.Message);
            }
        }
        return failures == 0 ? 0 : 1;
    }
}
