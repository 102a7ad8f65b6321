-- Lua's side of the serializer peer test.
--   lua5.4 serializer_peer.lua load FILE        loads each length-prefixed document of FILE with an
--                                               empty environment and prints its canonical dump
--   lua5.4 serializer_peer.lua gen SEED COUNT   writes COUNT random data files (table constructors
--                                               in many spellings), each followed by the dump of
--                                               what Lua itself loads from it
-- The dump matches velm::testing::Dumper (serializer_support.h) byte for byte.

local TAG = "@id"

local function num(x)
  if x ~= x then return "nan" end
  if x == math.huge then return "inf" end
  if x == -math.huge then return "-inf" end
  if x == 0 then return "0" end
  return string.format("%.17g", x)
end

local function hex(s)
  return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end))
end

local function dumper()
  local tagged, bodies, dup = {}, {}, false
  local value, entries
  function value(v)
    local kind = type(v)
    if kind == "nil" then return "n" end
    if kind == "boolean" then return v and "t" or "f" end
    if kind == "number" then return "d" .. num(v) end
    if kind == "string" then return "s" .. hex(v) end
    if kind ~= "table" then return "h" end
    local id = rawget(v, TAG)
    if type(id) ~= "number" then return "{" .. entries(v, false) .. "}" end
    if tagged[id] ~= nil and tagged[id] ~= v then dup = true end
    tagged[id] = v
    return "T" .. num(id)
  end
  function entries(t, isTagged)
    local items = {}
    for k, v in pairs(t) do
      if not (isTagged and k == TAG) then items[#items + 1] = value(k) .. "=" .. value(v) end
    end
    table.sort(items)
    return table.concat(items, ",")
  end
  return function(n, values)
    local parts = {}
    for i = 1, n do parts[i] = value(values[i]) end
    local out = "#" .. n .. ":" .. table.concat(parts, ",")
    repeat
      local todo = {}
      for id in pairs(tagged) do
        if bodies[id] == nil then todo[#todo + 1] = id end
      end
      for _, id in ipairs(todo) do bodies[id] = entries(tagged[id], true) end
    until #todo == 0
    local ids = {}
    for id in pairs(bodies) do ids[#ids + 1] = id end
    table.sort(ids)
    for _, id in ipairs(ids) do out = out .. " T" .. num(id) .. "{" .. bodies[id] .. "}" end
    if dup then out = out .. " DUP" end
    return out
  end
end

local function dumpChunk(chunk)
  local r = table.pack(pcall(chunk))
  if not r[1] then return "ERR " .. tostring(r[2]) end
  return dumper()(r.n - 1, { table.unpack(r, 2, r.n) })
end

local function loadMode(path)
  local f = assert(io.open(path, "rb"))
  local out = {}
  while true do
    local n = f:read("n")
    if not n then break end
    f:read(1)
    local doc = f:read(n) or ""
    local chunk, err = load(doc, "=doc", "t", {})
    local line = chunk and dumpChunk(chunk) or ("ERR " .. err)
    out[#out + 1] = (line:gsub("[\r\n]", " "))
  end
  io.write(table.concat(out, "\n"), "\n")
end

-- Random data files.
local R = math.random

local function pick(list) return list[R(#list)] end

local spaces = { " ", "", "\n", "\t", "  ", " --c\n", "--[[x]]", "--[==[ ]] ]==]", "\r\n", " -- \n", "\f" }
local function ws()
  if R(3) == 1 then return pick(spaces) end
  return ""
end

local alphabet = { "a", "b", "Z", "_", "0", "1", "9", " ", "\"", "'", "\\", "\n", "\r", "\t", "\0", "\7",
  "\127", "\200", "\255", "]", "[", "=", "-", "\195\169", "{", "}" }
local function rawString()
  local t = {}
  for i = 1, R(0, 8) do t[i] = pick(alphabet) end
  return table.concat(t)
end

-- Single quotes with escapes of every kind.
local function escaped(s)
  local out = { "'" }
  local i = 1
  while i <= #s do
    local c = s:sub(i, i)
    local b, nextDigit = c:byte(), s:sub(i + 1, i + 1):match("%d") ~= nil
    local k = R(4)
    if c == "'" or c == "\\" then out[#out + 1] = "\\" .. c
    elseif c == "\n" then out[#out + 1] = (k == 1) and "\\\n" or "\\n"
    elseif c == "\r" then out[#out + 1] = "\\r"
    elseif b < 32 or b >= 127 or k == 1 then
      if k <= 2 then out[#out + 1] = string.format("\\x%02X", b)
      elseif nextDigit or k == 3 then out[#out + 1] = string.format("\\%03d", b)
      else out[#out + 1] = "\\" .. b end
    else out[#out + 1] = c end
    if R(10) == 1 then out[#out + 1] = "\\z" .. pick({ " ", "\n  ", "", "\t\r\n" }) end
    i = i + 1
  end
  out[#out + 1] = "'"
  return table.concat(out)
end

local function long(s)
  if s:find("\r", 1, true) then return nil end
  local eq = string.rep("=", R(0, 2))
  local close = "]" .. eq .. "]"
  if (s .. close):find(close, 1, true) ~= #s + 1 then return nil end
  local lead = (s:sub(1, 1) == "\n" or R(3) == 1) and "\n" or ""
  return "[" .. eq .. "[" .. lead .. s .. close
end

local function stringText(s)
  local k = R(3)
  if k == 1 then return string.format("%q", s) end
  if k == 2 then return escaped(s) end
  return long(s) or string.format("%q", s)
end

local specials = { 0, 1, -1, 0.1, 1e-7, 2 ^ 53, -0.0, 0.5, 1e300, -1e300, 5e-324, 2 ^ 63, -2 ^ 63,
  math.maxinteger, math.mininteger, 1 / 0, -1 / 0, 123456789012, 3.14159, 1e15 + 0.3, 255, 16 }
local function numberText()
  local x
  local k = R(4)
  if k == 1 then x = pick(specials)
  elseif k == 2 then x = R(-1000, 1000)
  elseif k == 3 then x = (R() - 0.5) * 10 ^ R(-20, 20)
  else x = R(0, 1 << 53) end
  local finite = x == x and x ~= 1 / 0 and x ~= -1 / 0
  local f = R(6)
  if not finite or f == 1 then return string.format("%q", x) end
  if math.type(x) == "integer" and x >= 0 and f == 2 then return string.format(pick({ "0x%x", "0X%X" }), x) end
  if math.type(x) == "integer" and f == 3 then return string.format("%d", x) .. pick({ "", "." }) end
  local text
  if f == 4 then text = string.format(pick({ "%.3e", "%.10E", "%g" }), x)
  else text = string.format("%.17g", x) end
  if R(4) == 1 then text = text:gsub("^(%-?)0%.", "%1.") end
  if R(4) == 1 then text = text:gsub("^%-", "- ") end
  return text
end

local names = { "x", "_", "abc", "x1", "Name_2", "_end", "ends", "nil_" }
local tableText

local function valueText(depth)
  local k = R(10)
  if k == 1 then return pick({ "true", "false", "nil" }) end
  if k <= 4 then return numberText() end
  if k <= 7 or depth >= 4 then return stringText(rawString()) end
  return tableText(depth + 1)
end

local function keyText(depth)
  local k = R(6)
  if k == 1 then return pick(names) .. ws() .. "=" end
  local key
  if k == 2 then key = stringText(rawString())
  elseif k == 3 then key = stringText(pick({ "end", "while", "a b", "", "1a", "x" }))
  elseif k == 4 then key = numberText()
  elseif k == 5 then key = pick({ "true", "false", tostring(R(1, 8)) })
  else key = depth < 3 and tableText(depth + 1) or "1" end
  -- "[[" would open a long bracket
  local gap = key:sub(1, 1) == "[" and " " or ws()
  return "[" .. gap .. key .. ws() .. "]" .. ws() .. "="
end

local function fieldText(depth, many)
  if (many and R(8) == 1) then return "[" .. R(1, 60) .. "]=" .. valueText(depth) end
  if many or R(2) == 1 then return valueText(depth) end
  local key = keyText(depth)
  -- nothing and NaN are refused as keys by Lua too; keep the generated files loadable
  return key .. ws() .. valueText(depth)
end

function tableText(depth)
  local many = R(30) == 1
  local n = many and R(45, 60) or R(0, 6)
  local out = { "{", ws() }
  for i = 1, n do
    out[#out + 1] = fieldText(depth, many)
    if i < n or R(4) == 1 then out[#out + 1] = ws() .. pick({ ",", ";" }) .. ws() end
  end
  out[#out + 1] = ws() .. "}"
  return table.concat(out)
end

local function documentText()
  local parts = {}
  for i = 1, R(0, 3) do parts[i] = (i == 1 and R(2) == 1) and tableText(1) or valueText(1) end
  local sep = ws() .. "," .. ws()
  return ws() .. "return " .. ws() .. table.concat(parts, sep) .. (R(4) == 1 and ";" or "") .. ws()
end

local function genMode(seed, count)
  math.randomseed(seed)
  local out = {}
  for _ = 1, count do
    local text = documentText()
    local chunk = assert(load(text, "=gen", "t", {}))
    local dump = dumpChunk(chunk)
    out[#out + 1] = #text .. "\n" .. text .. "\n" .. dump .. "\n"
  end
  io.write(table.concat(out))
end

if arg[1] == "load" then
  loadMode(arg[2])
elseif arg[1] == "gen" then
  genMode(tonumber(arg[2]), tonumber(arg[3]))
else
  io.stderr:write("usage: serializer_peer.lua load FILE | gen SEED COUNT\n")
  os.exit(2)
end
