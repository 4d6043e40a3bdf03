// Record kinds the saved game does not use, as the .NET formatter writes them:
// boxed primitives (MemberPrimitiveTyped), ArraySinglePrimitive,
// ArraySingleObject with null runs, ArraySingleString, rectangular and jagged
// BinaryArrays, and the Char, Decimal, TimeSpan, Int64 and Double primitives.
// Usage: mono extra.exe OUT.dat
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class Box
{
    public object boxedInt = 7;
    public object boxedDouble = 2.5;
    public int[] ints = { 1, 2, -3 };
    public object[] objects = new object[300];
    public string[] strings = { "x", null, null, "y" };
    public double[] doubles = { 1.5, 0.0 };
    public long big = long.MinValue;
    public char letter = '\u00e9';
    public decimal money = 12.34m;
    public TimeSpan span = TimeSpan.FromSeconds(90);
    public byte[] bytes = { 1, 2, 255 };
    public int[,] grid = { { 1, 2, 3 }, { 4, 5, 6 } };
    public int[][] jagged = { new[] { 1 }, null, new int[0] };
    public Box child;
}

public static class Extra
{
    public static int Main(string[] args)
    {
        var box = new Box();
        box.objects[0] = "hi";
        box.objects[1] = box.ints;
        box.objects[299] = 42;
        box.child = new Box { boxedInt = null, objects = null, child = box };
        var ms = new MemoryStream();
        new BinaryFormatter().Serialize(ms, box);
        File.WriteAllBytes(args[0], ms.ToArray());
        return 0;
    }
}
